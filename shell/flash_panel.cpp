/*
 * A bottom panel that takes the status bar's place while it shows: a label alone, or a label and a
 * 0–100 progress bar. Any show hides the status bar passed to the constructor, and HideFlash shows
 * it again. SetFlashProgress hides the panel by itself when it reaches 100.
 */
#include "shell/flash_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

TFlashPanel::TFlashPanel(QWidget* statusBar, QWidget* parent) : QWidget(parent), fStatusBar(statusBar)
{
    setObjectName(QStringLiteral("FlashPanel"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    fLabel = new QLabel(this);
    fLabel->setObjectName(QStringLiteral("FlashLabel"));
    fProgress = new QProgressBar(this);
    fProgress->setObjectName(QStringLiteral("FlashProgressBar"));
    fProgress->setRange(0, 100);
    fProgress->hide();
    layout->addWidget(fLabel, 1);
    layout->addWidget(fProgress, 1);
    hide();
}

// The status bar is hidden first so that the panel takes its place.
void TFlashPanel::ShowInPlaceOfStatusBar()
{
    if (fStatusBar) fStatusBar->hide();
    show();
}

void TFlashPanel::ShowFlash(const QString& text)
{
    fProgress->hide();
    fLabel->setText(text);
    ShowInPlaceOfStatusBar();
    // An immediate repaint, because the caller's work may block the event loop before a queued
    // paint would run.
    fLabel->repaint();
}

void TFlashPanel::HideFlash()
{
    hide();
    if (fStatusBar) fStatusBar->show();
}

void TFlashPanel::StartFlashProgress(const QString& text, bool showNow)
{
    fProgress->show();
    fLabel->setText(text);
    fProgress->setRange(0, 100);
    fProgress->setValue(0);
    if (showNow) {
        ShowInPlaceOfStatusBar();
        repaint();
    }
}

// Shows the panel if StartFlashProgress ran with showNow false. The fraction is clamped and
// rounded to a percent: 0.456 gives 46, -0.2 gives 0, and 0.996 gives 100, which hides the panel.
void TFlashPanel::SetFlashProgress(double fraction)
{
    if (isHidden()) ShowInPlaceOfStatusBar();
    const int position = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    fProgress->setValue(position);
    if (position >= 100) HideFlash();
    else fProgress->repaint();
}

QString TFlashPanel::FlashText() const { return fLabel->text(); }
int TFlashPanel::FlashPosition() const { return fProgress->value(); }
