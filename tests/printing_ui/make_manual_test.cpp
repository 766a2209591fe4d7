// The user guide as the build renders it: grelo_make_manual turns the
// Markdown with its pictures into grelo.pdf, every chapter on a page of its
// own, and writes nothing when a picture is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Outcome of one run of the manual tool. Exit stays -1 when the process times out or ends
// abnormally. Pages stays 0 when no page count is printed. Errors holds its standard error.
struct TManualRun {
    int Exit = -1;
    int Pages = 0;
    QString Errors;
};

// Runs the manual tool on a guide and a PDF path with QT_QPA_PLATFORM set to offscreen, and waits
// up to two minutes.
TManualRun MakeManual(const QString& guide, const QString& pdf)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(GRELO_MAKE_MANUAL), {guide, pdf});
    TManualRun run;
    // A timeout or abnormal exit returns the default run, whose Exit of -1 matches no expected
    // exit code, so the calling test fails.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.Exit = process.exitCode();
    // The page count is the number in the first ": N pages" on standard output; for example
    // "grelo.pdf: 14 pages" gives 14.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral(": (\\d+) pages")).match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    run.Pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    run.Errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
} // namespace

TEST(MakeManualTest, TheGuideHasItsChaptersAndEveryPictureItShows)
{
    const QDir manual(QStringLiteral(GRELO_SOURCE_DIR "/docs/manual"));
    QFile file(manual.filePath(QStringLiteral("grelo.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());

    // The planner's day, in eight numbered chapters.
    for (int chapter = 1; chapter <= 8; ++chapter)
        EXPECT_TRUE(guide.contains(QRegularExpression(QStringLiteral("^## %1\\. ").arg(chapter),
                                                      QRegularExpression::MultilineOption)))
            << "chapter " << chapter;
    // Its pictures are its own, taken by scripts/manual_pictures.sh, and there.
    QStringList pictures;
    // Every Markdown image link ![alt](path) is collected by its path. Each one must lie under
    // pictures/ and load as an image.
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)")).globalMatch(guide))
        pictures << m.captured(1);
    EXPECT_GE(pictures.size(), 8);
    for (const QString& p : pictures) {
        EXPECT_TRUE(p.startsWith(QLatin1String("pictures/"))) << p.toStdString();
        EXPECT_FALSE(QImage(manual.filePath(p)).isNull()) << p.toStdString();
    }

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("grelo.pdf"));
    const TManualRun run = MakeManual(file.fileName(), pdf);
    ASSERT_EQ(run.Exit, 0) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains(QLatin1String("not found"))) << run.Errors.toStdString();
    EXPECT_GE(run.Pages, 12);
    // A help file, not a picture archive.
    EXPECT_LT(QFileInfo(pdf).size(), 5 * 1024 * 1024);
}

TEST(MakeManualTest, ChaptersBeginNewPagesAndAMissingPictureWritesNothing)
{
    QTemporaryDir dir;
    QImage dot(40, 30, QImage::Format_RGB32);
    dot.fill(Qt::darkBlue);
    ASSERT_TRUE(dot.save(dir.filePath(QStringLiteral("dot.png"))));
    // Each case gives Markdown, the expected exit code and the expected page count. A level-two
    // heading starts a new page, so a title and two chapters make 3 pages. Level-three sections
    // stay on the title page.
    const struct {
        const char* Name;
        const char* Markdown;
        int Exit, Pages;
    } cases[] = {
        {"two chapters after the title", "# Titel\n\nEt.\n\n## A\n\nTo.\n\n## B\n\nTre.\n", 0, 3},
        {"sections stay on the page", "# Titel\n\nEt.\n\n### A\n\nTo.\n\n### B\n\nTre.\n", 0, 1},
        {"a picture beside the guide", "# Titel\n\n![prik](dot.png)\n", 0, 1},
        {"a missing picture", "# Titel\n\n![prik](dot.png)\n\n![væk](gone.png)\n", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString guide = dir.filePath(QStringLiteral("guide.md"));
        const QString pdf = dir.filePath(QStringLiteral("guide.pdf"));
        // All cases share one guide and one PDF path. The old PDF is removed so that the existence
        // check below reflects only this run.
        QFile::remove(pdf);
        QFile md(guide);
        ASSERT_TRUE(md.open(QIODevice::WriteOnly | QIODevice::Truncate));
        md.write(c.Markdown);
        md.close();
        const TManualRun run = MakeManual(guide, pdf);
        EXPECT_EQ(run.Exit, c.Exit) << run.Errors.toStdString();
        EXPECT_EQ(run.Pages, c.Pages);
        // A PDF must exist exactly when the run succeeds, so the failing case must leave none
        // behind.
        EXPECT_EQ(QFileInfo::exists(pdf), c.Exit == 0);
        // The error output must name the missing picture itself.
        if (c.Exit != 0) EXPECT_TRUE(run.Errors.contains(QLatin1String("gone.png"))) << run.Errors.toStdString();
    }
}
