#include "printing_ui/print_preview.h"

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
#include <QVBoxLayout>

TPageView::TPageView(const TPageDocument& doc, QWidget* parent) : QWidget(parent), fDoc(doc)
{
    setObjectName(QStringLiteral("PP"));
    setMinimumSize(300, 300);
}

void TPageView::SetPage(int index)
{
    fPage = index;
    update();
}

void TPageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 128)); // navy
    if (fPage < 0 || fPage >= fDoc.PageCount()) return;
    const QSizeF mm = fDoc.PageSizeMm();
    // The whole page fitted to the view, centred.
    const double k = std::min((width() - 24) / mm.width(), (height() - 24) / mm.height());
    const QSizeF size(mm.width() * k, mm.height() * k);
    const QRectF page(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.fillRect(page.translated(4, 4), Qt::black); // shadow
    p.fillRect(page, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    fDoc.PaintPage(p, fPage, page);
}

TKoPrn::TKoPrn(std::unique_ptr<TPrintSource> source, int type, QWidget* parent)
    : QDialog(parent), fSource(std::move(source)), fType(type)
{
    Build();
    Start([this](TPageDocument& doc, const TRenderControl& control) { RenderPrintDocument(*fSource, fType, doc, control); });
}

TKoPrn::TKoPrn(TRenderRoutine render, QWidget* parent) : QDialog(parent), fType(-1)
{
    Build();
    Start(std::move(render));
}

void TKoPrn::Build()
{
    setObjectName(QStringLiteral("KoPrn"));
    setWindowTitle(GetUIText(53));
    setMinimumSize(600, 420);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, top);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    HomeButton = button("HomeButton", QStringLiteral("| <"));
    PriorButton = button("PriorButton", QStringLiteral("<"));
    NextButton = button("NextButton", QStringLiteral(">"));
    EndButton = button("EndButton", QStringLiteral(">|"));
    PageLabel = new QLabel(top);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    PageLabel->setMinimumWidth(90);
    bar->addWidget(PageLabel);
    PrintButton = button("PrintButton", GetUIText(435));
    PrintSetupButton = button("PrintSetupButton", GetUIText(999));
    PrintProgressBar = new QProgressBar(top);
    PrintProgressBar->setObjectName(QStringLiteral("PrintProgressBar"));
    PrintProgressBar->setRange(0, 100);
    bar->addWidget(PrintProgressBar, 1);
    CloseButton = button("CloseButton", GetUIText(93));
    fView = new TPageView(fDoc, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(fView, 1);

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
    Refresh();
}

void TKoPrn::Start(TRenderRoutine render)
{
    TRenderControl control;
    control.Cancel = &fCancel;
    control.Progress = [this](double f) {
        QMetaObject::invokeMethod(this, [this, f] {
            PrintProgressBar->setValue(static_cast<int>(std::lround(f * 100)));
            Refresh();
        }, Qt::QueuedConnection);
    };
    fThread = std::thread([this, control, render = std::move(render)] {
        render(fDoc, control);
        fRendering = false;
        QMetaObject::invokeMethod(this, [this] { RenderEnded(); }, Qt::QueuedConnection);
    });
}

TKoPrn::~TKoPrn() { StopRendering(); }

void TKoPrn::StopRendering()
{
    fCancel = true;
    if (fThread.joinable()) fThread.join();
}

void TKoPrn::done(int result)
{
    // Closing stops the drawing after the current resource and waits for it.
    StopRendering();
    QDialog::done(result);
}

void TKoPrn::WaitForRendering()
{
    while (fRendering) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

int TKoPrn::CurrentPage() const { return PageCount() > 0 ? fView->Page() + 1 : 0; }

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
    PageLabel->setText(count == 0 ? QString() : QStringLiteral("%1 / %2").arg(page).arg(count));
    HomeButton->setEnabled(page > 1);
    PriorButton->setEnabled(page > 1);
    NextButton->setEnabled(page < count);
    EndButton->setEnabled(page < count);
    fView->update();
}

void TKoPrn::RenderEnded()
{
    PrintProgressBar->setVisible(false);
    PrintButton->setVisible(static_cast<bool>(PrintHook));
    PrintSetupButton->setVisible(static_cast<bool>(PrintSetupHook));
    Refresh();
}

void TKoPrn::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: Go(CurrentPage() - 1); return;
    case Qt::Key_PageDown: Go(CurrentPage() + 1); return;
    case Qt::Key_Home: Go(1); return;
    case Qt::Key_End: Go(PageCount()); return;
    default: QDialog::keyPressEvent(event);
    }
}
