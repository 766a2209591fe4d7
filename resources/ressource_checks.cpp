/*
 * Provides checks and lookups for editing resources over TKoData's resource lists and its
 * ToupleList. Class groups sit in the class list and are told apart by GetIsHold. Lookups by kind
 * therefore map rtClasGroup to rtClas, and InKind filters where the two must differ. Time spans
 * are read as hours:minutes or as a decimal number with a point or a comma.
 */
#include "resources/ressource_checks.h"

#include "model/kodata.h"
#include "model/touple.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

std::optional<double> ParseTimeSpan(const QString& text)
{
    const QString t = text.trimmed();
    // Empty or blank input means zero hours, not an error.
    if (t.isEmpty()) return 0.0;
    static const QRegularExpression clock(QStringLiteral("^(\\d+):(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = clock.match(t); m.hasMatch()) {
        const int hours = m.captured(1).toInt();
        const int minutes = m.captured(2).toInt();
        if (minutes >= 60) return std::nullopt;
        // For example, "2:30" gives 2.5, while "2:75" is rejected because the minutes reach 60.
        return hours + minutes / 60.0;
    }
    static const QRegularExpression number(QStringLiteral("^\\d+([.,]\\d+)?$"));
    // Only digits with an optional fraction after a point or a comma pass, so signs and exponents
    // are refused and the value is never negative. "1,5" gives 1.5.
    if (!number.match(t).hasMatch()) return std::nullopt;
    QString n = t;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = n.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString TimeSpanText(double hours)
{
    // Zero or less gives an empty text, matching ParseTimeSpan reading empty as 0.
    if (hours <= 0) return QString();
    QString s = QString::number(hours, 'f', 2);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

int InitialsProblem(const TKoData& data, TRessourceType kind, const QString& initials, const TGreloObject* self)
{
    const QString name = initials.trimmed();
    // Empty initials give 240, a name already held by another resource of the list gives 152, and
    // anything else gives 0.
    if (name.isEmpty()) return 240;
    const TRessourceList* list = const_cast<TKoData&>(data).GetListFromRessource(kind == rtClasGroup ? rtClas : kind);
    if (!list) return 0;
    for (const TGreloObject* r : *list)
        if (r != self && r->ResName == name) return 152;
    return 0;
}

bool ClasGroupWouldContainItself(const TClas* group, const std::vector<TClas*>& members)
{
    if (!group) return false;
    for (const TClas* m : members)
        if (m && m->ContainsClas(group)) return true;
    return false;
}

bool RoomGroupWouldContainItself(const TRoom* room, const std::vector<TRoom*>& members)
{
    if (!room) return false;
    for (const TRoom* m : members)
        for (const TRoom* up = room; up; up = up->FGroup)
            if (up == m) return true;
    return false;
}

std::vector<TClas*> ClasGroupCandidates(TKoData& data, const TClas* group)
{
    // Classes held by another teaching group that meets this one in a binding.
    std::vector<const TClas*> taken;
    if (group) {
        for (TTouple* t : data.ToupleList) {
            if (t->fClas != group) continue;
            t->ForEachInBinding([&](TTouple* x) {
                const TClas* other = x->fClas;
                // Only other teaching groups that meet this one in a binding count. Every class
                // they contain, other than themselves, is withheld.
                if (!other || other == group || !other->GetIsHold()) return;
                for (TClas* c : data.ClasList)
                    if (c != other && other->ContainsClas(c)) taken.push_back(c);
            });
        }
    }
    std::vector<TClas*> out;
    for (TClas* c : data.ClasList) {
        if (c->StandardRessource || c == group) continue;
        if (std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
        out.push_back(c);
    }
    return out;
}

std::vector<TRoom*> RoomGroupCandidates(const TKoData& data, const TRoom* room)
{
    std::vector<TRoom*> out;
    for (TRoom* r : data.RoomList) {
        // Offers rooms that are free or already in this room, never groups, so a group is not
        // offered as a member.
        if (r->StandardRessource || r == room || r->IsGroup) continue;
        // A room in another group is withheld; one already in this group stays.
        if (r->FGroup && r->FGroup != room) continue;
        out.push_back(r);
    }
    return out;
}

std::vector<TRoom*> RoomGroupMembers(const TKoData& data, const TRoom* room)
{
    std::vector<TRoom*> out;
    if (!room) return out;
    for (TRoom* r : data.RoomList)
        if (r->FGroup == room) out.push_back(r);
    return out;
}

namespace {
bool InKind(const TGreloObject* r, TRessourceType kind)
{
    // In the shared class list the hold flag separates groups from classes; every other kind
    // always matches.
    if (kind == rtClasGroup) return static_cast<const TClas*>(r)->GetIsHold();
    if (kind == rtClas) return !static_cast<const TClas*>(r)->GetIsHold();
    return true;
}
} // namespace

TRessourceObject* GetDefaultItem(const TKoData& data, TRessourceType kind)
{
    const TRessourceList* list = const_cast<TKoData&>(data).GetListFromRessource(kind == rtClasGroup ? rtClas : kind);
    if (!list) return nullptr;
    for (TGreloObject* r : *list)
        if (r->Standard && !r->StandardRessource && InKind(r, kind)) return static_cast<TRessourceObject*>(r);
    return nullptr;
}

void SetDefaultItem(TKoData& data, TRessourceType kind, TRessourceObject* item)
{
    TRessourceList* list = data.GetListFromRessource(kind == rtClasGroup ? rtClas : kind);
    if (!list) return;
    for (TGreloObject* r : *list)
        if (InKind(r, kind)) r->Standard = r == item && !r->StandardRessource;
}

std::vector<const TTouple*> BindingsUsing(const TKoData& data, const TGreloObject* ressource)
{
    std::vector<const TTouple*> starts;
    if (!ressource) return starts;
    for (const TTouple* t : data.ToupleList) {
        if (t->fTeacher != ressource && t->fClas != ressource && t->fRoom != ressource && t->fSubject != ressource &&
            t->fRule != ressource)
            continue;
        // Bindings are reported once each, by their start touple, in the order they first appear
        // in ToupleList.
        const TTouple* s = t->fStartTouple ? t->fStartTouple : t;
        if (std::find(starts.begin(), starts.end(), s) == starts.end()) starts.push_back(s);
    }
    return starts;
}
