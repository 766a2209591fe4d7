// Answers the modal windows that the code under test opens, in the order they
// appear: a message box gets a button, any other window a function. Windows
// that come when no step is left are recorded as unexpected and closed, so a
// test never hangs on a question it did not foresee.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "offscreen_app.h"
#include <functional>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

class TModalDriver : public QObject {
public:
    TModalDriver()
    {
        EnsureOffscreenApp();
        qApp->installEventFilter(this);
    }
    ~TModalDriver() override { qApp->removeEventFilter(this); }

    // The next message box is answered with the button.
    TModalDriver& Answer(QMessageBox::StandardButton button)
    {
        fSteps.push_back([this, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->button(button)) {
                Unexpected << QStringLiteral("wanted a message box for button %1, got %2")
                                  .arg(int(button))
                                  .arg(QString::fromLatin1(w->metaObject()->className()));
                Dismiss(w);
                return;
            }
            box->button(button)->click();
        });
        return *this;
    }
    // The next modal window is given to the function (which closes it).
    template <class T>
    TModalDriver& Then(std::function<void(T*)> act)
    {
        fSteps.push_back([this, act](QWidget* w) {
            if (T* t = qobject_cast<T*>(w)) return act(t);
            Unexpected << QStringLiteral("wanted %1, got %2")
                              .arg(QString::fromLatin1(T::staticMetaObject.className()))
                              .arg(QString::fromLatin1(w->metaObject()->className()));
            Dismiss(w);
        });
        return *this;
    }

    bool Done() const { return fSteps.empty(); }
    // Texts of the message boxes, in the order they appeared.
    QStringList Texts;
    QStringList Unexpected;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal()) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) Texts << box->text();
                QPointer<QWidget> target(w);
                // Acted on from the window's own event loop.
                QTimer::singleShot(0, this, [this, target] {
                    if (!target || !target->isVisible()) return;
                    if (fSteps.empty()) {
                        Unexpected << QStringLiteral("unexpected %1: %2")
                                          .arg(QString::fromLatin1(target->metaObject()->className()),
                                               Texts.isEmpty() ? QString() : Texts.last());
                        Dismiss(target);
                        return;
                    }
                    auto step = fSteps.front();
                    fSteps.erase(fSteps.begin());
                    step(target);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Dismiss(QWidget* w)
    {
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
        else w->close();
    }
    std::vector<std::function<void(QWidget*)>> fSteps;
};
