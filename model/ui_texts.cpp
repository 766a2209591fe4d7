/*
 * Looks up a numbered text by binary search in the ascending table and fills its placeholders %1
 * to %3, either from the shared TextParams or from parameters given with the call. A number that
 * is not in the table returns a visible "(missing txt:n)" marker rather than an empty string.
 */
#include "model/ui_texts.h"

#include "model/ui_text_table.h"

#include <algorithm>

std::array<QString, 5> TextParams;
bool ShowTxtId = false;

namespace {
const TUITextEntry* Find(int n)
{
    const TUITextEntry* end = DanishUITexts + DanishUITextCount;
    const TUITextEntry* it =
        std::lower_bound(DanishUITexts, end, n, [](const TUITextEntry& e, int v) { return e.Number < v; });
    // lower_bound gives the first entry whose number is not below n, so only an exact match
    // counts; a gap in the numbering returns null.
    return it != end && it->Number == n ? it : nullptr;
}

QString Format(int n, const QString& p0, const QString& p1, const QString& p2)
{
    const TUITextEntry* e = Find(n);
    if (!e) return QStringLiteral("(missing txt:%1)").arg(n);
    QString text = QString::fromUtf8(e->Text);
    // Substitute in one pass so that a parameter containing "%2" stays literal.
    QString out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        // Only %1, %2 and %3 are placeholders; "%4", "%%" or a trailing "%" are copied as they
        // stand. For example, "%2 af %1" with p0 "5" and p1 "7" becomes "7 af 5".
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('3')) {
            const int k = text[i + 1].unicode() - '1';
            out += k == 0 ? p0 : k == 1 ? p1 : p2;
            ++i;
        } else {
            out += text[i];
        }
    }
    if (ShowTxtId) out = QString::number(n) + QLatin1Char(':') + out;
    return out;
}
} // namespace

bool HasUIText(int n) { return Find(n) != nullptr; }

// Only the first three of the five TextParams slots are read here.
QString GetUIText(int n) { return Format(n, TextParams[0], TextParams[1], TextParams[2]); }

QString GetUIText(int n, const QString& p0, const QString& p1, const QString& p2) { return Format(n, p0, p1, p2); }
