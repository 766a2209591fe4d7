// The number pad of the binding dialog: up to ten number keys and, for more
// than ten values, a "+10" key that moves the keys on by ten.
#pragma once

#include <QFrame>
#include <QList>
#include <array>
#include <functional>

class QKeyEvent;
class QPushButton;

// Which keyboard keys press the pad's keys.
enum class THandleKeyDown {
    Numeric = 0,    // the numeric keypad without Shift, Ctrl or Alt
    AltNumeric = 1, // the numeric keypad with Alt alone
    MouseOnly = 2,  // never
    All = 3         // the numeric keypad with any modifiers
};

class TNumPadCtrl : public QFrame {
    Q_OBJECT
public:
    explicit TNumPadCtrl(QWidget* parent = nullptr);

    // (isNumber, value, keyIndex): a number key gives (true, its value, 1..10),
    // "+10" gives (false, 0, 11).
    std::function<void(bool isNumber, int value, int keyIndex)> OnNumKeyClick;
    // The owning form's own key handling, for keys the pad leaves alone.
    std::function<void(QKeyEvent*)> SaveFormOnKeyDown;

    int MaxKey() const { return fMaxKey; }
    void SetMaxKey(int value);
    int KeySize() const { return fKeySize; }
    void SetKeySize(int value);
    bool AutoKeySize() const { return fAutoKeySize; }
    void SetAutoKeySize(bool value);
    int KeySpacing() const { return fKeySpacing; }
    void SetKeySpacing(int value);
    THandleKeyDown HandleMode() const { return fHandleKeyDown; }
    void SetHandleMode(THandleKeyDown mode) { fHandleKeyDown = mode; }
    bool NumTabStop() const { return fTabStop; }
    void SetNumTabStop(bool value);

    // The number keys (min(MaxKey, 10)) and "+10" (nullptr up to ten values).
    const QList<QPushButton*>& Keys() const { return fKeys; }
    QPushButton* Plus10Key() const { return fPlus10; }
    int KeyValue(int index) const { return fKeysValue[static_cast<size_t>(index)]; }

    // Forwarded by the owning form: keypad 1..9 press keys 1..9, keypad 0
    // key 10 and keypad "+" the "+10" key when the mode allows; true when the
    // key was consumed, otherwise it goes to SaveFormOnKeyDown.
    bool HandleKeyDown(QKeyEvent* event);

    // The automatic key size for n number keys in a pad of that size.
    static int AutoSizeFor(int keys, bool plus10, int width, int height, int spacing);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RebuildKeys();
    void LayoutKeys();
    void NumberClicked(int index);
    void Plus10Clicked();

    QList<QPushButton*> fKeys;
    std::array<int, 10> fKeysValue{};
    QPushButton* fPlus10 = nullptr;
    int fMaxKey = 11;
    int fKeySize = 25;
    bool fAutoKeySize = true;
    int fKeySpacing = 5;
    THandleKeyDown fHandleKeyDown = THandleKeyDown::Numeric;
    bool fTabStop = false;
};
