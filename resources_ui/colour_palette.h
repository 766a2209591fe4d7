// The colour of a resource: a palette grid of the sixteen basic colours, and
// the small dialog the editor's colour button opens (the palette, another
// colour from the system's chooser, or none).
#pragma once

#include "model/colors.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>

class QPushButton;

// The sixteen colours of the palette grid, 0x00BBGGRR, in grid order (four
// rows of four).
extern const std::array<TColor, 16> GridColours;

class TColourPalette : public QWidget {
    Q_OBJECT
public:
    explicit TColourPalette(QWidget* parent = nullptr);
    // The selected cell, -1 for none.
    int Selected() const { return fSelected; }
    void Select(int cell, bool fire);
    QRect CellRect(int cell) const;
    QSize sizeHint() const override;

signals:
    // The user (or SetGridColor) chose the colour of a cell.
    void changed(TColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int fSelected = -1;
};

// Selects the colour in the palette when it is one of the sixteen grid
// colours, and then fires the palette's change; another colour clears the
// selection. True when the colour was found.
bool SetGridColor(TColourPalette* palette, TColor colour);

// The colour choice of the resource editor. Execute returns false when the
// user cancelled; otherwise Colour() holds the chosen colour (0: none).
class TColourChooser : public QDialog {
    Q_OBJECT
public:
    explicit TColourChooser(TColor current, QWidget* parent = nullptr);
    TColor Colour() const { return fColour; }
    TColourPalette* Palette = nullptr;
    QPushButton* OtherButton = nullptr; // the system's colour chooser
    QPushButton* NoneButton = nullptr;
    // The system's colour chooser (tests replace it); an invalid colour: cancelled.
    std::function<QColor(const QColor& current)> ChooseOther;

private:
    TColor fColour;
};

// A small square of the colour for a button; a crossed-out square for none.
QIcon ColourSwatch(TColor colour);
