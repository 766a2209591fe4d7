/*
 * Shows numbered push buttons, at most ten, plus a "+10" button when the maximum is above ten;
 * that button pages the shown numbers by tens. RebuildKeys recreates the buttons whenever the
 * maximum changes, and LayoutKeys places them, fitting them to the frame when auto sizing is on.
 * Mouse clicks and keypad keys both end in OnNumKeyClick, which receives the value shown on the
 * key and the key's position.
 */
#include "controls/num_pad.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

TNumPadCtrl::TNumPadCtrl(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    resize(130, 76);
    RebuildKeys();
}

void TNumPadCtrl::SetMaxKey(int value)
{
    fMaxKey = std::max(1, value);
    RebuildKeys();
}

void TNumPadCtrl::SetKeySize(int value)
{
    fKeySize = std::max(1, value);
    LayoutKeys();
}

void TNumPadCtrl::SetAutoKeySize(bool value)
{
    fAutoKeySize = value;
    LayoutKeys();
}

void TNumPadCtrl::SetKeySpacing(int value)
{
    fKeySpacing = std::max(0, value);
    LayoutKeys();
}

void TNumPadCtrl::SetNumTabStop(bool value)
{
    fTabStop = value;
    for (QPushButton* k : fKeys) k->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
    if (fPlus10) fPlus10->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TNumPadCtrl::RebuildKeys()
{
    // The keys are deleted and made anew, so after a change of maximum the shown values start
    // again at 1..n.
    qDeleteAll(fKeys);
    fKeys.clear();
    delete fPlus10;
    fPlus10 = nullptr;
    const int n = std::min(fMaxKey, 10);
    for (int i = 0; i < n; ++i) {
        auto* key = new QPushButton(QString::number(i + 1), this);
        key->setObjectName(QStringLiteral("Key%1").arg(i + 1));
        fKeysValue[static_cast<size_t>(i)] = i + 1;
        connect(key, &QPushButton::clicked, this, [this, i] { NumberClicked(i); });
        key->show();
        fKeys << key;
    }
    if (fMaxKey > 10) {
        fPlus10 = new QPushButton(QStringLiteral("+10"), this);
        fPlus10->setObjectName(QStringLiteral("Plus10Key"));
        connect(fPlus10, &QPushButton::clicked, this, &TNumPadCtrl::Plus10Clicked);
        fPlus10->show();
    }
    // Applied again so the new buttons get the focus policy of the current tab-stop setting.
    SetNumTabStop(fTabStop);
    LayoutKeys();
}

// The key side is the largest square that fits. With "+10" there are 5 columns and 3 rows. Up to
// four keys sit in one row. Otherwise there are two rows of (n+1)/2 columns. For example, n = 7 in
// a 130x76 frame with spacing 4 gives 4 columns and min((76-4)/2, (130-12)/4) = min(36, 29) = 29.
int TNumPadCtrl::AutoSizeFor(int n, bool plus10, int width, int height, int spacing)
{
    if (n <= 0) return 0;
    if (plus10) return std::max(1, std::min((height - 2 * spacing) / 3, (width - 4 * spacing) / 5));
    if (n <= 4) return std::max(1, std::min(height, (width - (n - 1) * spacing) / n));
    const int cols = (n + 1) / 2;
    return std::max(1, std::min((height - spacing) / 2, (width - (cols - 1) * spacing) / cols));
}

void TNumPadCtrl::LayoutKeys()
{
    const int n = static_cast<int>(fKeys.size());
    if (n == 0) return;
    const bool plus10 = fPlus10 != nullptr;
    const int s = fAutoKeySize ? AutoSizeFor(n, plus10, width(), height(), fKeySpacing) : fKeySize;
    const int sp = fKeySpacing;
    int cols = 0, rows = 0;
    if (plus10) {
        cols = 5;
        rows = 3;
    } else if (n <= 4) {
        cols = n;
        rows = 1;
    } else {
        cols = (n + 1) / 2;
        rows = 2;
    }
    // This centres the block of keys; with a fixed key size larger than the frame the offsets
    // become negative.
    const int left = (width() - (cols * s + (cols - 1) * sp)) / 2;
    const int top = (height() - (rows * s + (rows - 1) * sp)) / 2;
    for (int i = 0; i < n; ++i) {
        int col = i, row = 0;
        if (plus10) {
            col = i % 5;
            row = i / 5;
        } else if (n > 4) {
            // Two rows: keys at odd positions go to the second row.
            col = i / 2;
            row = i % 2;
        }
        // With seven keys, key 6 (index 5) lands in column 2 of the second row, under key 5.
        fKeys[i]->setGeometry(left + col * (s + sp), top + row * (s + sp), s, s);
    }
    // The "+10" button fills the third row, as wide as all five columns and their gaps.
    if (plus10) fPlus10->setGeometry(left, top + 2 * (s + sp), 5 * s + 4 * sp, s);
}

void TNumPadCtrl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayoutKeys();
}

void TNumPadCtrl::NumberClicked(int index)
{
    // true marks a number key. The value passed is the one currently shown after paging, and the
    // last argument is the key's position 1..10.
    if (OnNumKeyClick) OnNumKeyClick(true, fKeysValue[static_cast<size_t>(index)], index + 1);
}

void TNumPadCtrl::Plus10Clicked()
{
    const int n = static_cast<int>(fKeys.size());
    // When the last key already shows the maximum or more, the keys wrap back to 1..n; otherwise
    // each advances by ten and keys above the maximum are disabled. With maximum 23 the keys go
    // 1..10, 11..20, then 21..30 with 24..30 disabled, then back to 1..10.
    const bool wrap = fKeysValue[static_cast<size_t>(n - 1)] >= fMaxKey;
    for (int i = 0; i < n; ++i) {
        int& v = fKeysValue[static_cast<size_t>(i)];
        v = wrap ? i + 1 : v + 10;
        fKeys[i]->setText(QString::number(v));
        fKeys[i]->setEnabled(v <= fMaxKey);
    }
    // false together with position 11 reports the "+10" button rather than a number.
    if (OnNumKeyClick) OnNumKeyClick(false, 0, 11);
}

bool TNumPadCtrl::HandleKeyDown(QKeyEvent* event)
{
    // The keypad flag is removed here so the mode checks compare only the other modifiers; the
    // keypad itself is still required below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    const bool plus = key == Qt::Key_Plus;
    bool allowed = false;
    switch (fHandleKeyDown) {
    case THandleKeyDown::Numeric: allowed = mods == Qt::NoModifier; break;
    case THandleKeyDown::AltNumeric: allowed = mods == Qt::AltModifier; break;
    case THandleKeyDown::MouseOnly: allowed = false; break;
    case THandleKeyDown::All: allowed = true; break;
    }
    if (keypad && (digit || plus) && allowed) {
        QPushButton* target = nullptr;
        if (plus) target = fPlus10;
        else {
            // Key 0 maps to the tenth button and keys 1..9 to the first nine; an index past the
            // existing keys finds no target.
            const int index = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
            if (index < fKeys.size()) target = fKeys[index];
        }
        if (target && target->isEnabled()) target->click();
        // An allowed keypad key is consumed even when its button is missing or disabled.
        event->accept();
        return true;
    }
    // Any other key goes on to SaveFormOnKeyDown, and false tells the caller it was not handled
    // here.
    if (SaveFormOnKeyDown) SaveFormOnKeyDown(event);
    return false;
}
