// Window placements: every participating window keeps its values under a
// sub-key of "FormPlacements" named after the window.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class TFormPlacementStore {
public:
    // Path separators in the window name are replaced, so a name is always
    // one sub-key.
    explicit TFormPlacementStore(const QString& windowName);

    QString Group() const { return fGroup; }

    void WriteGeometry(const QRect& normalGeometry, bool maximized) const;
    // False when no usable size is stored (missing, wrong type, not positive).
    bool ReadGeometry(QRect& normalGeometry, bool& maximized) const;

    void WriteInt(const QString& name, int value) const;
    int ReadInt(const QString& name, int def) const;
    void WriteBool(const QString& name, bool value) const;
    bool ReadBool(const QString& name, bool def) const;
    // Values name1, name2, ...; a missing or unusable one keeps its default.
    void WriteIntList(const QString& name, const QList<int>& values) const;
    QList<int> ReadIntList(const QString& name, const QList<int>& defaults) const;
    void WriteBoolList(const QString& name, const QList<bool>& values) const;
    QList<bool> ReadBoolList(const QString& name, const QList<bool>& defaults) const;

private:
    QString Path(const QString& name) const { return fGroup + QLatin1Char('/') + name; }
    QString fGroup;
};
