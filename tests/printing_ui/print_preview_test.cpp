// The preview as a planner reads it: it opens over most of the screen with
// the whole page in view and every caption of its tool bar in full, zooms by
// keys, Ctrl + wheel and its buttons (the drawn page grows and shrinks), and
// opens at the size it was left at.
#include "tests/printing/print_school_fixture.h"

#include "printing_ui/print_preview.h"
#include "tests/persistence/settings_sandbox.h"
#include "tests/support/offscreen_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// The width of the white page drawn across the middle of the page view, as
// the user sees it: from the first to the last white pixel of the row (the
// page's margins are white, the ground navy, the shadow black).
int DrawnPageWidth(TPageView* view)
{
    const QImage image = view->grab().toImage();
    const int y = static_cast<int>(view->PageRect().center().y());
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 240 && c.green() > 240 && c.blue() > 240) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

void Wheel(QWidget* w, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

class PrintPreviewTest : public ::testing::Test {
protected:
    PrintPreviewTest() { EnsureOffscreenApp(); }
    std::unique_ptr<TKoPrn> Open()
    {
        auto p = std::make_unique<TKoPrn>(school.Source({school.a, school.b}, TPrintOptions(5, 6), true), ptSingle);
        p->show();
        p->WaitForRendering();
        QApplication::processEvents();
        return p;
    }
    TSettingsSandbox settings;
    TPrintSchool school;
};

TEST_F(PrintPreviewTest, OpensLargeWithTheWholePageAndCaptionsInFull)
{
    const auto p = Open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(p->width(), screen.width() * 0.8);
    EXPECT_GE(p->height(), screen.height() * 0.8);
    // The whole page in the window, as large as it fits.
    TPageView* view = p->View();
    const QRectF page = view->PageRect();
    EXPECT_TRUE(QRectF(view->rect()).contains(page));
    EXPECT_GT(std::max(page.width() / view->width(), page.height() / view->height()), 0.9);
    EXPECT_EQ(p->ZoomLabel->text(), QStringLiteral("%1 %").arg(std::lround(view->ZoomPercent())));
    // Every button shows its whole caption, also at the window's smallest size.
    for (const QSize size : {p->size(), p->minimumSize()}) {
        p->resize(size);
        QApplication::processEvents();
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->isVisible())
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->contentsRect().width() - 8)
                    << qPrintable(b->objectName()) << " at " << size.width() << " x " << size.height();
    }
}

TEST_F(PrintPreviewTest, KeysWheelAndButtonsZoomTheDrawnPage)
{
    const auto p = Open();
    TPageView* view = p->View();
    const int fitted = DrawnPageWidth(view);
    ASSERT_GT(fitted, 100);

    QTest::keyClick(p.get(), Qt::Key_Plus);
    QApplication::processEvents();
    const int larger = DrawnPageWidth(view);
    EXPECT_NEAR(larger, fitted * 1.25, 4);
    QTest::keyClick(p.get(), Qt::Key_Minus);
    QTest::keyClick(p.get(), Qt::Key_Minus);
    QApplication::processEvents();
    EXPECT_NEAR(DrawnPageWidth(view), fitted * 0.8, 4);

    // Ctrl + wheel zooms; the wheel alone scrolls and leaves the size.
    const int before = DrawnPageWidth(view);
    Wheel(view, 120, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NEAR(DrawnPageWidth(view), before * 1.25, 4);
    Wheel(view, -120, Qt::ControlModifier);
    Wheel(view, -120, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_NEAR(DrawnPageWidth(view), before, 4);

    // 100 %: the page's real size on the screen.
    QTest::mouseClick(p->RealSizeButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NEAR(DrawnPageWidth(view), 210 / 25.4 * view->logicalDpiX(), 4);
    EXPECT_EQ(p->ZoomLabel->text(), QStringLiteral("100 %"));
    // The page's width across the window, scrolled down the page.
    QTest::mouseClick(p->FitWidthButton, Qt::LeftButton);
    QApplication::processEvents();
    auto* area = p->findChild<QScrollArea*>(QStringLiteral("PageArea"));
    ASSERT_TRUE(area);
    EXPECT_GT(DrawnPageWidth(view), area->viewport()->width() * 0.9);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // Ctrl + 0 and the button bring the whole page back.
    QTest::keyClick(p.get(), Qt::Key_0, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NEAR(DrawnPageWidth(view), fitted, 2);
    QTest::keyClick(p.get(), Qt::Key_Plus);
    QTest::mouseClick(p->FitPageButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NEAR(DrawnPageWidth(view), fitted, 2);
    // Zooming never leaves the page navigation: Page Down still turns the page.
    QTest::keyClick(p.get(), Qt::Key_PageDown);
    EXPECT_EQ(p->CurrentPage(), std::min(2, p->PageCount()));
}

TEST_F(PrintPreviewTest, OpensAtTheSizeItWasLeftAt)
{
    ProgramSettings.sProgram.SaveWindowPosition = true;
    // A large font: the tool bar, with the progress bar shown while the pages
    // are drawn, is wider than the window's floor of 600 pixels.
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 1.6);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    QSize left;
    {
        const auto p = Open();
        const QSize opened = p->size();
        // The smallest it can be.
        p->resize(p->minimumSize());
        QApplication::processEvents();
        left = p->size();
        ASSERT_NE(left, opened);
        QTest::keyClick(p.get(), Qt::Key_Escape);
        EXPECT_FALSE(p->isVisible());
    }
    const auto again = Open();
    EXPECT_EQ(again->size(), left);
}

} // namespace
