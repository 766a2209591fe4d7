// The main window's exchange commands: the calendar export dialog, the WinLD
// export and import, the MPL export, and the period and bell-time imports.
// Each asks for its file (or folder) and runs the exchange on the open
// document; what changes the document goes through the open-document layer,
// which announces it. Made once at start-up (shell/program_windows.cpp), which
// registers each command with the main window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;
class TICalendarForm;
class TInteraction;
class TOpenDocument;

class TExchangeCommands : public QObject {
    Q_OBJECT
public:
    // frame: the parent of the dialogs (the main window).
    TExchangeCommands(TOpenDocument& document, QWidget* frame);
    ~TExchangeCommands() override;

    // The calendar export dialog, made for the call, modal.
    void ShowCalendarExport();
    // The WinLD file of the lesson distribution, and beside it the
    // placements ("Platzierungen.csv").
    void ExportWinLD();
    // A new timetable from a WinLD file (the open one is closed first);
    // the file of the new timetable, empty when none was made.
    QString ImportWinLD();
    // The MPL file of the substitution-planning program.
    void ExportMordal();
    // Period names from the administration system's file.
    void ImportPeriods();
    // Bell times from an hour-name file into the hour names.
    void ImportBellTimes();

    // The calendar export dialog shown without waiting (the screenshot
    // tour); nullptr without an open document. CloseCalendarForm ends it.
    QWidget* ShowCalendarFormModeless();
    void CloseCalendarForm();

private:
    TInteraction& Ui() const;
    QWidget* Frame() const { return fFrame.data(); }

    TOpenDocument& fDocument;
    QPointer<QWidget> fFrame;
    std::unique_ptr<TICalendarForm> fModeless;
};
