/*
 * Builds a frameless, fixed-size about dialog. The constructor creates and places its labels and
 * fills the program name, the drawn picture and the dealer text. Each showing refills the version
 * and the close caption. A file-scope flag shared by every box marks whether any box has been
 * shown yet: the first showing hides the close label and later ones show it. A mouse press
 * anywhere closes the box, since the labels pass clicks through to it, and painting adds a grey
 * border.
 */
#include "shell/about_box.h"

#include "model/ui_texts.h"
#include "persistence/ansi_codepage.h"
#include "controls/ui_services.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
// Shared by all boxes; false until the first showEvent, and set back only by ResetFirstActivation.
bool gActivatedBefore = false;

QLabel* MakeLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Clicks go through to the box, which closes.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

void TAboutBox::ResetFirstActivation() { gActivatedBefore = false; }

QPixmap AboutPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel margin keeps the 2-pixel outline inside the pixmap.
    const QRectF r(2, 2, size - 4, size - 4);
    p.setPen(QPen(QColor(30, 40, 80), 2));
    p.setBrush(QColor(88, 113, 179));
    p.drawRoundedRect(r, 6, 6);
    // A small week: five days, six hours, a few lessons coloured in.
    const double cw = r.width() / 6.0, ch = r.height() / 7.0;
    p.setPen(QPen(QColor(230, 235, 250), 1));
    const QColor lessons[] = {QColor(250, 200, 80), QColor(120, 200, 140), QColor(240, 130, 120)};
    for (int d = 0; d < 5; ++d)
        for (int h = 0; h < 6; ++h) {
            // Each cell starts half a cell in, so the grid leaves margins; for size 80, r is 76
            // wide, cw is about 12.7 and ch about 10.9.
            const QRectF cell(r.left() + cw * (d + 0.5), r.top() + ch * (h + 0.5), cw * 0.9, ch * 0.85);
            // For example, d=0, h=0 gives 0 % 4 == 0, a white cell; d=1, h=1 gives 10 % 4 == 2, so
            // it uses lessons[(1+1) % 3], the third colour.
            p.setBrush((d * 7 + h * 3) % 4 == 0 ? QColor(Qt::white) : lessons[(d + h) % 3]);
            p.drawRect(cell);
        }
    return pm;
}

TAboutBox::TAboutBox(QWidget* parent, const QString& folder) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(340, 197);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    ProgramNameLbl = MakeLabel(this, QStringLiteral("ProgramNameLbl"));
    ProgramNameLbl->setText(GetUIText(605));
    QFont big(QStringLiteral("Microsoft Sans Serif"));
    big.setPixelSize(48);
    ProgramNameLbl->setFont(big);
    ProgramNameLbl->setGeometry(100, 8, 232, 60);

    PictureLbl = MakeLabel(this, QStringLiteral("PictureLbl"));
    PictureLbl->setPixmap(AboutPicture(80));
    PictureLbl->setGeometry(10, 10, 80, 80);

    VersionLbl = MakeLabel(this, QStringLiteral("VersionLbl"));
    VersionLbl->setGeometry(100, 72, 232, 20);

    DealerInformationLbl = MakeLabel(this, QStringLiteral("DealerInformationLbl"));
    const int lineHeight = DealerInformationLbl->fontMetrics().height();
    // The label is four lines of its own font high.
    DealerInformationLbl->setGeometry(8, 100, 324, lineHeight * 4);
    DealerInformationLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DealerInformationLbl->setTextFormat(Qt::PlainText);
    DealerInformationLbl->setWordWrap(true);
    // An empty folder means ProgramFolder(). If the file cannot be opened, the label stays empty
    // and the box still shows.
    QFile dealer(QDir(folder.isEmpty() ? ProgramFolder() : folder).filePath(QStringLiteral("vakdeal.dat")));
    if (dealer.open(QIODevice::ReadOnly)) DealerInformationLbl->setText(AnsiToString(dealer.readAll()));

    LblClose = MakeLabel(this, QStringLiteral("LblClose"));
    LblClose->setText(GetUIText(93));
    LblClose->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    LblClose->setGeometry(240, 170, 92, 20);
    QFont underline = LblClose->font();
    underline.setUnderline(true);
    LblClose->setFont(underline);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set on every showing rather than once in the constructor.
    VersionLbl->setText(QStringLiteral("Version ") + GreloVersionText());
    LblClose->setText(GetUIText(93));
    // The splash (the first showing after start) has no close label.
    LblClose->setVisible(gActivatedBefore);
    // Set after the visibility check, so only the very first showing hides the close label.
    gActivatedBefore = true;
    // Centres the box on its screen; with no screen it stays where it is.
    if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

void TAboutBox::mousePressEvent(QMouseEvent* event)
{
    // Any button closes the box, including the splash, which has no close label.
    event->accept();
    close();
}

void TAboutBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(160, 160, 160));
    // Shrunk by one pixel on the right and bottom so that the border is drawn inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
