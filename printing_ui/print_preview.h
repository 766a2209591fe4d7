// The preview window (TKoPrn): the pages of a printout while they are drawn.
//
// Rendering runs on a thread of its own from the moment the window is made;
// the page view shows only finished pages, the progress bar follows the
// rendered resources, and closing the window (Escape, "Luk") sets the cancel
// flag and waits for the thread, which stops after the resource it is
// drawing. Navigation: "| <", "<", ">", ">|" and Home, Page Up, Page Down,
// End.
#pragma once

#include "printing_ui/page_document.h"
#include "printing_ui/page_render.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class TPrintSource;

class TPageView : public QWidget {
public:
    explicit TPageView(const TPageDocument& doc, QWidget* parent = nullptr);
    void SetPage(int index);
    int Page() const { return fPage; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TPageDocument& fDoc;
    int fPage = 0;
};

class TKoPrn : public QDialog {
    Q_OBJECT
public:
    // Starts rendering print type `type` of `source` at once.
    TKoPrn(std::unique_ptr<TPrintSource> source, int type, QWidget* parent = nullptr);
    // Starts drawing the pages with `render` at once (a list window's report).
    using TRenderRoutine = std::function<void(TPageDocument&, const TRenderControl&)>;
    explicit TKoPrn(TRenderRoutine render, QWidget* parent = nullptr);
    ~TKoPrn() override;

    const TPageDocument& Document() const { return fDoc; }
    // 1-based page shown; 0 while no page is finished.
    int CurrentPage() const;
    int PageCount() const { return fDoc.PageCount(); }
    bool Rendering() const { return fRendering; }
    // Waits (processing events) until rendering has ended.
    void WaitForRendering();
    // The print step (the print window's printer and its copies); nullptr: none.
    std::function<void(TKoPrn&)> PrintHook;
    std::function<void(TKoPrn&)> PrintSetupHook;

    QPushButton* HomeButton;
    QPushButton* PriorButton;
    QPushButton* NextButton;
    QPushButton* EndButton;
    QPushButton* PrintButton;
    QPushButton* PrintSetupButton;
    QPushButton* CloseButton;
    QProgressBar* PrintProgressBar;
    QLabel* PageLabel;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void Start(TRenderRoutine render);
    void Go(int page);
    void Refresh();
    void RenderEnded();
    void StopRendering();

    TPageDocument fDoc;
    std::unique_ptr<TPrintSource> fSource;
    int fType;
    TPageView* fView;
    std::atomic<bool> fCancel{false};
    std::atomic<bool> fRendering{true};
    std::thread fThread;
};
