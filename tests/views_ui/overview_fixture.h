// The overview of a saved sample school, shown with the teachers lined up.
#pragma once

#include "tests/shell/main_window_fixture.h"

#include "views_ui/overview.h"

#include <QTest>
#include <memory>

class OverviewFixture : public MainWindowFixture {
protected:
    void Open()
    {
        path = WriteSchool(QStringLiteral("oversigt.grl"));
        ASSERT_TRUE(document.Open(path, true));
        w = std::make_unique<TMultiGrelo>(document);
        w->LineUp(rtTeacher);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    TKoData& D() { return *document.Data(); }
    // The grid row of a day's hour.
    int RowOf(int day, int hour) { return (day - 1) * D().Grelotimer() + hour; }

    QString path;
    std::unique_ptr<TMultiGrelo> w;
};
