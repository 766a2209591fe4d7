/*
 * Shows the pages of a page document while a worker thread is still drawing them, in a dialog with
 * page navigation, zoom and print buttons. TPageView turns the page's size in millimetres into
 * screen pixels for the zoom mode, sizes itself inside the scroll area and paints the current page
 * on a navy ground. TKoPrn builds the tool bar and the view, then runs the render routine on a
 * std::thread that writes into fDoc. Progress and the end of rendering come back to the GUI thread
 * as queued calls, which refresh the page label and buttons. The print buttons stay hidden until
 * rendering has ended, and closing or destroying the dialog sets the cancel flag and joins the
 * thread.
 */
#include "printing_ui/print_preview.h"

#include "controls/form_placement.h"
#include "model/ui_texts.h"
#include "printing_ui/page_render.h"
#include "printing/print_source.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// The navy ground around the page.
constexpr int kMargin = 12;
// Limits for SetZoom's percentage: ZoomBy(1.25) at 700 % would give 875 % and is held at 800 %.
constexpr double kMinPercent = 10, kMaxPercent = 800;
} // namespace

TPageView::TPageView(const TPageDocument& doc, QScrollArea* area) : QWidget(area), fDoc(doc), fArea(area)
{
    setObjectName(QStringLiteral("PP"));
    area->setWidget(this);
    area->setWidgetResizable(true);
    area->setAlignment(Qt::AlignCenter);
    // Resize events of the viewport reach eventFilter, so the fit modes can follow the window.
    area->viewport()->installEventFilter(this);
    Relayout();
}

// No range check here: paintEvent draws only the ground for an index outside 0..PageCount-1. The
// page size is read again because it may only be known once the first page exists.
void TPageView::SetPage(int index)
{
    fPage = index;
    Relayout();
    update();
}

// Logical dots per inch over 25.4 mm per inch: at 96 dpi this is about 3.78 px per mm, which the
// view counts as 100 %.
double TPageView::RealPixelsPerMm() const { return logicalDpiX() / 25.4; }

// In FitPage, a 1000 x 800 viewport less the margins leaves 976 x 776; an A4 page of 210 x 297 mm
// then gets min(4.65, 2.61) = 2.61 px per mm. The floor of 0.1 keeps a tiny viewport from giving a
// zero or negative scale.
double TPageView::PixelsPerMm() const
{
    const QSizeF mm = fDoc.PageSizeMm();
    const QSize room = fArea->maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
    switch (fMode) {
    case TZoomMode::FitPage: return std::max(0.1, std::min(room.width() / mm.width(), room.height() / mm.height()));
    case TZoomMode::FitWidth: {
        // The page is taller than the window then: the vertical scroll bar takes its room.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return std::max(0.1, (room.width() - bar) / mm.width());
    }
    case TZoomMode::Scale: break;
    }
    // Scale mode: 150 % at 96 dpi gives 3.78 * 1.5, about 5.67 px per mm.
    return RealPixelsPerMm() * fPercent / 100;
}

// In the fit modes this is the scale actually in effect, so 2.61 px per mm at 96 dpi shows as
// about 69 %.
double TPageView::ZoomPercent() const { return PixelsPerMm() / RealPixelsPerMm() * 100; }

void TPageView::SetZoomMode(TZoomMode mode)
{
    fMode = mode;
    Relayout();
}

void TPageView::SetZoom(double percent)
{
    // Any explicit scale leaves the fit modes, so the page stops following the window.
    fPercent = std::clamp(percent, kMinPercent, kMaxPercent);
    fMode = TZoomMode::Scale;
    Relayout();
}

// Starts from the scale shown, not from the stored percentage, so zooming in from FitPage at 69 %
// gives about 86 %.
void TPageView::ZoomBy(double factor) { SetZoom(ZoomPercent() * factor); }

// The page's pixel size is rounded up and the margin is added on both sides: 210 mm at 2.61 px per
// mm gives 549 + 24 = 573 px.
void TPageView::Relayout()
{
    const QSizeF mm = fDoc.PageSizeMm();
    const double k = PixelsPerMm();
    const QSize page(static_cast<int>(std::ceil(mm.width() * k)) + 2 * kMargin,
                     static_cast<int>(std::ceil(mm.height() * k)) + 2 * kMargin);
    // In the fit modes the page follows the window; otherwise the widget is
    // as large as the page and the scroll area scrolls it.
    if (fMode == TZoomMode::FitPage) setMinimumSize(0, 0);
    else if (fMode == TZoomMode::FitWidth) setMinimumSize(0, page.height());
    else setMinimumSize(page);
    update();
    // Called on every relayout, including page changes and viewport resizes, so the zoom label
    // stays right in the fit modes.
    if (ZoomChanged) ZoomChanged();
}

// Centres the page in the widget but never less than kMargin from its left or top edge, so a page
// larger than the widget starts at the margin and the scroll area scrolls it.
QRectF TPageView::PageRect() const
{
    const QSizeF mm = fDoc.PageSizeMm();
    const double k = PixelsPerMm();
    const QSizeF size(mm.width() * k, mm.height() * k);
    const double x = std::max<double>(kMargin, (width() - size.width()) / 2);
    const double y = std::max<double>(kMargin, (height() - size.height()) / 2);
    return QRectF(QPointF(x, y), size);
}

void TPageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 128)); // navy
    // Until the first page is finished PageCount is 0, and only the navy ground is painted.
    if (fPage < 0 || fPage >= fDoc.PageCount()) return;
    const QRectF page = PageRect();
    // The shadow is filled first, offset by 4 px, so the white page covers all of it except a band
    // on the right and at the bottom.
    p.fillRect(page.translated(4, 4), Qt::black); // shadow
    p.fillRect(page, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    fDoc.PaintPage(p, fPage, page);
}

// Without Ctrl, or with only horizontal movement, the event goes on to the scroll area. The steps
// 1.25 and 0.8 are reciprocal, so one notch in and one out gives back the same scale.
void TPageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    ZoomBy(event->angleDelta().y() > 0 ? 1.25 : 0.8);
    event->accept();
}

bool TPageView::eventFilter(QObject* watched, QEvent* event)
{
    // The fit modes follow the window's size.
    if (watched == fArea->viewport() && event->type() == QEvent::Resize && fMode != TZoomMode::Scale) Relayout();
    // In Scale mode the widget's size does not depend on the viewport, so no relayout is needed
    // there.
    return QWidget::eventFilter(watched, event);
}

// The dialog owns the source, and the render routine reads it through this pointer on the worker
// thread; the destructor joins that thread before the members are destroyed.
TKoPrn::TKoPrn(std::unique_ptr<TPrintSource> source, int type, QWidget* parent)
    : QDialog(parent), fSource(std::move(source)), fType(type)
{
    Build();
    Start([this](TPageDocument& doc, const TRenderControl& control) { RenderPrintDocument(*fSource, fType, doc, control); });
}

// With this constructor fType is -1 and fSource stays empty: the given routine alone draws the
// pages.
TKoPrn::TKoPrn(TRenderRoutine render, QWidget* parent) : QDialog(parent), fType(-1)
{
    Build();
    Start(std::move(render));
}

// Build runs before Start, so every widget touched by the queued progress calls already exists.
void TKoPrn::Build()
{
    setObjectName(QStringLiteral("KoPrn"));
    setWindowTitle(GetUIText(53));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, top);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // As wide as its caption needs, so the tool bar fits a small screen.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 24);
        bar->addWidget(b);
        return b;
    };
    HomeButton = button("HomeButton", QStringLiteral("| <"));
    PriorButton = button("PriorButton", QStringLiteral("<"));
    NextButton = button("NextButton", QStringLiteral(">"));
    EndButton = button("EndButton", QStringLiteral(">|"));
    PageLabel = new QLabel(top);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    // Room for "999 / 999" is reserved so the tool bar does not shift as the page numbers grow;
    // ZoomLabel below does the same for "800 %".
    PageLabel->setMinimumWidth(PageLabel->fontMetrics().horizontalAdvance(QStringLiteral("999 / 999")) + 8);
    bar->addWidget(PageLabel);
    FitPageButton = button("FitPageButton", GetUIText(1402));
    FitWidthButton = button("FitWidthButton", GetUIText(1403));
    RealSizeButton = button("RealSizeButton", GetUIText(1404));
    ZoomLabel = new QLabel(top);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomLabel->setMinimumWidth(ZoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("800 %")) + 8);
    bar->addWidget(ZoomLabel);
    PrintButton = button("PrintButton", GetUIText(435));
    PrintSetupButton = button("PrintSetupButton", GetUIText(999));
    PrintProgressBar = new QProgressBar(top);
    PrintProgressBar->setObjectName(QStringLiteral("PrintProgressBar"));
    PrintProgressBar->setRange(0, 100);
    PrintProgressBar->setMinimumWidth(80);
    // Stretch 1 gives the progress bar the tool bar's spare width.
    bar->addWidget(PrintProgressBar, 1);
    CloseButton = button("CloseButton", GetUIText(93));
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("PageArea"));
    area->setFrameShape(QFrame::NoFrame);
    // The keys belong to the window (pages, zoom), not to the scroll area.
    area->setFocusPolicy(Qt::NoFocus);
    area->setBackgroundRole(QPalette::Dark);
    fView = new TPageView(fDoc, area);
    // Set after the view's constructor has already run its first Relayout; the label is first
    // filled by Refresh at the end of Build, through SetPage.
    fView->ZoomChanged = [this] {
        ZoomLabel->setText(QStringLiteral("%1 %").arg(std::lround(fView->ZoomPercent())));
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(area, 1);

    connect(FitPageButton, &QPushButton::clicked, this, [this] { fView->SetZoomMode(TZoomMode::FitPage); });
    connect(FitWidthButton, &QPushButton::clicked, this, [this] { fView->SetZoomMode(TZoomMode::FitWidth); });
    connect(RealSizeButton, &QPushButton::clicked, this, [this] { fView->SetZoom(100); });

    // Go clamps its argument, so these never leave the range 1..PageCount.
    connect(HomeButton, &QPushButton::clicked, this, [this] { Go(1); });
    connect(PriorButton, &QPushButton::clicked, this, [this] { Go(CurrentPage() - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { Go(CurrentPage() + 1); });
    connect(EndButton, &QPushButton::clicked, this, [this] { Go(PageCount()); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrintButton, &QPushButton::clicked, this, [this] {
        if (PrintHook) PrintHook(*this);
    });
    connect(PrintSetupButton, &QPushButton::clicked, this, [this] {
        if (PrintSetupHook) PrintSetupHook(*this);
    });

    // Printing waits for the whole document.
    PrintButton->setVisible(false);
    PrintSetupButton->setVisible(false);
    // Measured while the print buttons are hidden; RenderEnded measures again after showing them.
    FitMinimum();
    // Most of the screen, centred, unless a size was kept from last time.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // 85 % of the available area, at least the minimum size and at most the area: 1920 x 1040
        // available gives 1632 x 884.
        const QSize size = (avail.size() * 0.85).expandedTo(minimumSize()).boundedTo(avail.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, avail));
    }
    RestoreFormPlacement(this);
    Refresh();
}

void TKoPrn::FitMinimum()
{
    // Every caption of the tool bar shown in full, and at least 600 x 420.
    // The smallest size only grows: the progress bar shown while the pages
    // are drawn does not leave a window kept at its smallest wider than it
    // was left at once they are.
    layout()->activate();
    // activate() updates the layout first, so its minimum size counts exactly the widgets visible
    // now.
    setMinimumSize(layout()->minimumSize().expandedTo(QSize(600, 420)).expandedTo(minimumSize()));
}

void TKoPrn::Start(TRenderRoutine render)
{
    TRenderControl control;
    control.Cancel = &fCancel;
    // Progress is called on the render thread; the queued call moves the widget updates to the GUI
    // thread. A fraction of 0.37 shows as 37.
    control.Progress = [this](double f) {
        QMetaObject::invokeMethod(this, [this, f] {
            PrintProgressBar->setValue(static_cast<int>(std::lround(f * 100)));
            Refresh();
        }, Qt::QueuedConnection);
    };
    // The control is captured by value, so it outlives Start; its Cancel pointer refers to the
    // member fCancel.
    fThread = std::thread([this, control, render = std::move(render)] {
        render(fDoc, control);
        // The flag is cleared before RenderEnded is queued, so WaitForRendering's loop can end
        // while that call is still pending.
        fRendering = false;
        QMetaObject::invokeMethod(this, [this] { RenderEnded(); }, Qt::QueuedConnection);
    });
}

// Joining here, before fDoc and fSource are destroyed, keeps the worker from writing into a
// destroyed document. Qt drops any queued calls whose context object is this dialog once it is
// gone.
TKoPrn::~TKoPrn() { StopRendering(); }

// A second call, such as done and then the destructor, finds the thread no longer joinable and
// only sets the flag again.
void TKoPrn::StopRendering()
{
    fCancel = true;
    if (fThread.joinable()) fThread.join();
}

void TKoPrn::done(int result)
{
    // Closing stops the drawing after the current resource and waits for it.
    StopRendering();
    // Saved after the thread has stopped, while the window still has its final geometry.
    SaveFormPlacement(this);
    QDialog::done(result);
}

// Events are handled in slices of up to 20 ms, so the queued progress and refresh calls run while
// waiting; a last pass handles whatever is still queued.
void TKoPrn::WaitForRendering()
{
    while (fRendering) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

// Turns the view's 0-based index into the 1-based number the label and Go use.
int TKoPrn::CurrentPage() const { return PageCount() > 0 ? fView->Page() + 1 : 0; }

// Go(0) from Prior on page 1 stays on page 1, Go(PageCount() + 1) stays on the last page, and
// nothing happens before the first page exists.
void TKoPrn::Go(int page)
{
    const int count = PageCount();
    if (count == 0) return;
    fView->SetPage(std::clamp(page, 1, count) - 1);
    Refresh();
}

void TKoPrn::Refresh()
{
    const int count = PageCount();
    const int page = CurrentPage();
    // With no pages, count and page are both 0, so all four navigation buttons are disabled (0 > 1
    // and 0 < 0 are both false).
    PageLabel->setText(count == 0 ? QString() : QStringLiteral("%1 / %2").arg(page).arg(count));
    HomeButton->setEnabled(page > 1);
    PriorButton->setEnabled(page > 1);
    NextButton->setEnabled(page < count);
    EndButton->setEnabled(page < count);
    fView->SetPage(fView->Page()); // the page size may have come with the first page
}

// Runs on the GUI thread after the worker has finished. Each print button is shown only when its
// hook is set. The tool bar's minimum width is measured again because its buttons changed.
void TKoPrn::RenderEnded()
{
    PrintProgressBar->setVisible(false);
    PrintButton->setVisible(static_cast<bool>(PrintHook));
    PrintSetupButton->setVisible(static_cast<bool>(PrintSetupHook));
    FitMinimum();
    Refresh();
}

void TKoPrn::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: Go(CurrentPage() - 1); return;
    case Qt::Key_PageDown: Go(CurrentPage() + 1); return;
    case Qt::Key_Home: Go(1); return;
    case Qt::Key_End: Go(PageCount()); return;
    // The same steps as the Ctrl + wheel.
    case Qt::Key_Plus: fView->ZoomBy(1.25); return;
    case Qt::Key_Minus: fView->ZoomBy(0.8); return;
    case Qt::Key_0:
        if (event->modifiers() & Qt::ControlModifier) {
            fView->SetZoomMode(TZoomMode::FitPage);
            return;
        }
        // A plain 0 and every other key go to QDialog, which turns Escape into reject and so into
        // done.
        QDialog::keyPressEvent(event);
        return;
    default: QDialog::keyPressEvent(event);
    }
}
