/*
 * Implements the shared UI services on top of QMessageBox and a registered main frame.
 * UIMessageBox is the one path to a message box, and TMessageBoxInteraction turns numbered UI
 * texts into calls to it. The flash, request and OpenMe functions forward to the frame set by
 * SetMainFrame and do nothing while none is set. PostShowRequest and PostToUiThread queue their
 * calls, so these run after the current event handler returns. A requesting window fills the three
 * ShowRequest globals before posting, and the frame reads them when the request runs.
 */
#include "controls/ui_services.h"

#include "model/ui_texts.h"
#include "persistence/program_settings.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

#ifndef GRELO_VERSION_TEXT
// Used when the build does not define the version text.
#define GRELO_VERSION_TEXT "10.0"
#endif

int ShowRequestKind = srNone;
TGreloObject* ShowRequestRessource = nullptr;
TTouple* ShowRequestTouple = nullptr;

QString UIMessageText(const QString& text)
{
    QString out = text;
    // The texts store line breaks as the two characters backslash and n; each such pair becomes a
    // real newline.
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

TAnswer UIMessageBox(const QString& text, const QString& caption, TButtons buttons, TMessageKind kind)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case TMessageKind::Information: icon = QMessageBox::Information; break;
    case TMessageKind::Warning: icon = QMessageBox::Warning; break;
    case TMessageKind::Error: icon = QMessageBox::Critical; break;
    case TMessageKind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    if (buttons == TButtons::YesNo) b = QMessageBox::Yes | QMessageBox::No;
    if (buttons == TButtons::YesNoCancel) b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // The active window, which may be null, becomes the box's parent.
    QMessageBox box(icon, caption, UIMessageText(text), b, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("UIMessageBox"));
    // box.button returns null for buttons that are not in the chosen set, so only the buttons
    // actually shown are renamed.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {{QMessageBox::Yes, QStringLiteral("&Ja")},
                                                                        {QMessageBox::No, QStringLiteral("&Nej")},
                                                                        {QMessageBox::Cancel, GetUIText(50)},
                                                                        {QMessageBox::Ok, GetUIText(414)}};
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* b = box.button(button)) b->setText(caption);
    if (buttons == TButtons::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons == TButtons::YesNo) box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Cancel: return TAnswer::Cancel;
    default: break;
    }
    // Closing a question box by its frame counts as Cancel (or No without one).
    if (buttons == TButtons::YesNoCancel) return TAnswer::Cancel;
    if (buttons == TButtons::YesNo) return TAnswer::No;
    // A box with only Ok answers Ok, however it was closed.
    return TAnswer::Ok;
}

void TMessageBoxInteraction::Inform(int captionText, int messageText)
{
    UIMessageBox(GetUIText(messageText), GetUIText(captionText), TButtons::Ok, TMessageKind::Information);
}

void TMessageBoxInteraction::Error(int captionText, int messageText)
{
    UIMessageBox(GetUIText(messageText), GetUIText(captionText), TButtons::Ok, TMessageKind::Error);
}

TAnswer TMessageBoxInteraction::Ask(int captionText, int messageText, TButtons buttons)
{
    return UIMessageBox(GetUIText(messageText), GetUIText(captionText), buttons, TMessageKind::Question);
}

void TMessageBoxInteraction::ShowMessage(const QString& text)
{
    UIMessageBox(text, GetUIText(605), TButtons::Ok, TMessageKind::Information);
}

void TMessageBoxInteraction::ShowReport(int captionText, const QString& text)
{
    // Reports use the default Information kind.
    UIMessageBox(text, GetUIText(captionText), TButtons::Ok);
}
void TMessageBoxInteraction::Beep() { QApplication::beep(); }

QString UndoStepCaption(const QString& explanation)
{
    // For example, "Move | Lesson 3 |" splits into "Move", "Lesson 3" and an empty part; the empty
    // part is dropped, giving "Move – Lesson 3".
    QStringList parts = explanation.split(QLatin1Char('|'));
    for (QString& p : parts) p = p.trimmed();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u2013 "));
}

TMessageBoxInteraction& MessageBoxes()
{
    // A function-local static, built on the first call and shared by every caller.
    static TMessageBoxInteraction boxes;
    return boxes;
}

void ShowFlash(const QString& text)
{
    if (TMainFrame* f = MainFrame()) f->ShowFlash(text);
}

void HideFlash()
{
    if (TMainFrame* f = MainFrame()) f->HideFlash();
}

void StartFlashProgress(const QString& text, bool showNow)
{
    if (TMainFrame* f = MainFrame()) f->StartFlashProgress(text, showNow);
}

void SetFlashProgress(double fraction)
{
    if (TMainFrame* f = MainFrame()) f->SetFlashProgress(fraction);
}

void PostToUiThread(std::function<void()> call)
{
    // The queued call on the application object runs in the application's event loop. Without an
    // application object the call is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

namespace {
TMainFrame* gMainFrame = nullptr;
}

void SetMainFrame(TMainFrame* frame) { gMainFrame = frame; }
TMainFrame* MainFrame() { return gMainFrame; }

void PostShowRequest()
{
    TMainFrame* f = MainFrame();
    // With no frame or no frame widget, the request is dropped and the ShowRequest globals stay as
    // they were set.
    QWidget* w = f ? f->FrameWidget() : nullptr;
    if (!w) return;
    // The frame may go before the queued call runs; the widget context drops
    // the call then.
    QMetaObject::invokeMethod(w, [] {
        // MainFrame is read again when the call runs, because the frame may have unregistered in
        // the meantime.
        if (TMainFrame* frame = MainFrame()) frame->ShowRequest();
    }, Qt::QueuedConnection);
}

void OpenMe(int callingWindow)
{
    if (TMainFrame* f = MainFrame()) f->OpenMe(callingWindow);
}

QString GreloVersionText() { return QStringLiteral(GRELO_VERSION_TEXT); }

QString ProgramFolder()
{
    // A non-empty folder in the settings takes precedence over the executable's folder.
    if (!ProgramSettings.Folders.ProgramDir.isEmpty()) return ProgramSettings.Folders.ProgramDir;
    return QCoreApplication::applicationDirPath();
}
