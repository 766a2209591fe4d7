/*
 * Shows the sixteen GridColours as a four-by-four grid of 22-pixel cells and keeps one selected
 * cell, which a left click or the arrow keys move and which reports its colour through changed.
 * SetGridColor marks a given colour in a palette. ColourSwatch paints the small icon a colour
 * button shows. TColourChooser puts a palette above three buttons: choosing a cell, taking a
 * colour from the system chooser or pressing the none button stores the colour and accepts, and
 * Cancel rejects.
 */
#include "resources_ui/colour_palette.h"

#include "model/ui_texts.h"
#include "controls/ctrl_list_box.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

const std::array<TColor, 16> GridColours = {
    0x000000, 0x000080, 0x008000, 0x008080, // black, maroon, green, olive
    0x800000, 0x800080, 0x808000, 0x808080, // navy, purple, teal, grey
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, // silver, red, lime, yellow
    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, // blue, fuchsia, aqua, white
};

namespace {
constexpr int kCell = 22;
constexpr int kColumns = 4;
} // namespace

TColourPalette::TColourPalette(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColourPalette"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

// Four columns and four rows of kCell pixels; the extra pixel leaves room for the right and bottom
// border lines of the last cells.
QSize TColourPalette::sizeHint() const { return QSize(kColumns * kCell + 1, 4 * kCell + 1); }

QRect TColourPalette::CellRect(int cell) const
{
    // Cells run row by row: cell 5, for example, is column 5 % 4 = 1 and row 5 / 4 = 1, the 22 x
    // 22 square at (22, 22).
    return QRect((cell % kColumns) * kCell, (cell / kColumns) * kCell, kCell, kCell);
}

void TColourPalette::Select(int cell, bool fire)
{
    // Any index outside 0..15 becomes -1, no selection. changed is emitted only for a real cell
    // and only when fire is set.
    fSelected = cell >= 0 && cell < int(GridColours.size()) ? cell : -1;
    update();
    if (fire && fSelected >= 0) emit changed(GridColours[static_cast<size_t>(fSelected)]);
}

void TColourPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < int(GridColours.size()); ++i) {
        const QRect r = CellRect(i);
        // The fill is inset two pixels at the top and left and one at the right and bottom, which
        // leaves a gap between neighbouring cells.
        p.fillRect(r.adjusted(2, 2, -1, -1), ToQColor(GridColours[static_cast<size_t>(i)]));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
    if (fSelected >= 0) {
        // The 2-pixel selection frame takes the highlight colour while the palette has focus and
        // the text colour otherwise.
        p.setPen(QPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::WindowText), 2));
        p.drawRect(CellRect(fSelected).adjusted(1, 1, 0, 0));
    }
}

void TColourPalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The cells tile the grid without gaps, so a point hits at most one of them; a point in the
    // spare border pixel hits none and changes nothing.
    for (int i = 0; i < int(GridColours.size()); ++i)
        if (CellRect(i).contains(event->position().toPoint())) Select(i, true);
}

void TColourPalette::keyPressEvent(QKeyEvent* event)
{
    // With no selection the arrow keys start from cell 0.
    const int at = std::max(0, fSelected);
    int next = -1;
    switch (event->key()) {
    // At the edge of a row or column the key keeps the current cell instead of wrapping.
    case Qt::Key_Left: next = at % kColumns > 0 ? at - 1 : at; break;
    case Qt::Key_Right: next = at % kColumns < kColumns - 1 ? at + 1 : at; break;
    case Qt::Key_Up: next = at >= kColumns ? at - kColumns : at; break;
    case Qt::Key_Down: next = at + kColumns < int(GridColours.size()) ? at + kColumns : at; break;
    // Any other key goes to the base class unhandled.
    default: QWidget::keyPressEvent(event); return;
    }
    // Every arrow key emits changed, even one that stays put at an edge; in TColourChooser that
    // signal accepts the dialog at once.
    Select(next, true);
}

bool SetGridColor(TColourPalette* palette, TColor colour)
{
    if (!palette) return false;
    // Only an exact match with one of the sixteen values counts.
    const auto it = std::find(GridColours.begin(), GridColours.end(), colour);
    if (it == GridColours.end()) {
        palette->Select(-1, false);
        return false;
    }
    // A found colour emits changed, so any slot already connected to the palette reacts to this
    // call.
    palette->Select(int(it - GridColours.begin()), true);
    return true;
}

QIcon ColourSwatch(TColor colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    // Colour 0 draws a white square crossed by a red diagonal instead of a colour fill.
    if (colour == 0) {
        p.setBrush(Qt::white);
        p.drawRect(0, 0, 15, 15);
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.drawLine(2, 13, 13, 2);
    } else {
        p.setBrush(ToQColor(colour));
        p.drawRect(0, 0, 15, 15);
    }
    return QIcon(pm);
}

TColourChooser::TColourChooser(TColor current, QWidget* parent) : QDialog(parent), fColour(current)
{
    setObjectName(QStringLiteral("ColourChooser"));
    setWindowTitle(GetUIText(1250));
    auto* layout = new QVBoxLayout(this);
    Palette = new TColourPalette(this);
    layout->addWidget(Palette, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    OtherButton = new QPushButton(GetUIText(1251), this);
    OtherButton->setObjectName(QStringLiteral("OtherColour"));
    NoneButton = new QPushButton(GetUIText(1252), this);
    NoneButton->setObjectName(QStringLiteral("NoColour"));
    auto* cancel = new QPushButton(GetUIText(50), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    for (QPushButton* b : {OtherButton, NoneButton, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    ChooseOther = [this](const QColor& c) { return QColorDialog::getColor(c, this); };
    // The current colour is marked; a click on a cell chooses it.
    SetGridColor(Palette, current);
    // Connected only after SetGridColor has marked the current colour, because that call emits
    // changed and would otherwise accept the dialog before it is shown.
    connect(Palette, &TColourPalette::changed, this, [this](TColor c) {
        fColour = c;
        accept();
    });
    connect(OtherButton, &QPushButton::clicked, this, [this] {
        // With no colour (0) the system chooser starts from white. An invalid result leaves
        // fColour unchanged and the dialog open.
        const QColor c = ChooseOther(fColour ? ToQColor(fColour) : QColor(Qt::white));
        if (!c.isValid()) return;
        fColour = FromQColor(c);
        accept();
    });
    connect(NoneButton, &QPushButton::clicked, this, [this] {
        // 0 is stored as the chosen value and stands for no colour.
        fColour = 0;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
