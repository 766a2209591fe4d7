// A small plot of the hard and soft sums over time in the planner window, so
// that a planner sees whether planning still improves.
#pragma once

#include <QWidget>
#include <vector>

class TSumPlot : public QWidget {
    Q_OBJECT
public:
    explicit TSumPlot(QWidget* parent = nullptr);
    void Add(int hard, int soft);
    void Clear();
    int Points() const { return static_cast<int>(fHard.size()); }
    QSize sizeHint() const override { return {400, 70}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> fHard, fSoft;
};
