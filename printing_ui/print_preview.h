// The preview window (TKoPrn): the pages of a printout while they are drawn.
//
// Rendering runs on a thread of its own from the moment the window is made;
// the page view shows only finished pages, the progress bar follows the
// rendered resources, and closing the window (Escape, "Luk") sets the cancel
// flag and waits for the thread, which stops after the resource it is
// drawing. Navigation: "| <", "<", ">", ">|" and Home, Page Up, Page Down,
// End. Zoom: the whole page (as it opens), the page's width, the real size,
// and Ctrl + wheel or the + and - keys. The window opens over most of the
// screen and keeps its size and place for the next time.
#pragma once

#include "printing_ui/page_document.h"
#include "printing_ui/page_render.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QScrollArea;

class QLabel;
class QProgressBar;
class QPushButton;
class TPrintSource;

// How the page view scales the page: the whole page in the window, the
// page's width across the window, or a chosen scale (100 % is the page's
// real size on the screen).
enum class TZoomMode { FitPage, FitWidth, Scale };

// The page shown on a navy ground inside a scroll area, scaled as the zoom
// says; Ctrl + wheel zooms in and out in steps of a quarter.
class TPageView : public QWidget {
public:
    TPageView(const TPageDocument& doc, QScrollArea* area);
    void SetPage(int index);
    int Page() const { return fPage; }

    void SetZoomMode(TZoomMode mode);
    // The scale in percent of the real size (the Scale mode), kept between
    // 10 and 800.
    void SetZoom(double percent);
    // The current scale times `factor` (the Scale mode).
    void ZoomBy(double factor);
    TZoomMode ZoomMode() const { return fMode; }
    // The scale the page is drawn at, in percent of its real size.
    double ZoomPercent() const;
    // Where the page is drawn, in this widget's coordinates.
    QRectF PageRect() const;
    // Told after every change of the scale.
    std::function<void()> ZoomChanged;

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Screen pixels per millimetre of the page.
    double PixelsPerMm() const;
    double RealPixelsPerMm() const;
    // Sizes the widget for the mode: the viewport in the fit modes, the
    // page with its margin when it is larger.
    void Relayout();

    const TPageDocument& fDoc;
    QScrollArea* fArea;
    int fPage = 0;
    TZoomMode fMode = TZoomMode::FitPage;
    double fPercent = 100;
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
    // Zoom: the whole page, the page's width, the real size; the scale shown.
    QPushButton* FitPageButton;
    QPushButton* FitWidthButton;
    QPushButton* RealSizeButton;
    QLabel* ZoomLabel;
    TPageView* View() const { return fView; }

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
    // The window is never narrower than its tool bar needs.
    void FitMinimum();

    TPageDocument fDoc;
    std::unique_ptr<TPrintSource> fSource;
    int fType;
    TPageView* fView;
    std::atomic<bool> fCancel{false};
    std::atomic<bool> fRendering{true};
    std::thread fThread;
};
