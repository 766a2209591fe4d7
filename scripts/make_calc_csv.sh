#!/usr/bin/env bash
# Lesson lists as LibreOffice Calc writes them, kept for the import tests in
# tests/interchange/data/ (the tests only read the kept files; run this again
# only to make them anew, with libreoffice-calc installed):
#
#   calc_lessons.ods       a sheet with a comment row, empty trailing cells, a
#                          blank row, Danish letters and a cell that holds ";"
#   calc_lessons.csv       that sheet saved by Calc as CSV: ";" between fields,
#                          Windows-1252, quotes only where a cell needs them
#   M_school_calc.csv      samples/M_school.csv (our own export) opened in Calc
#                          and saved again as CSV with every text cell quoted,
#                          the header's names too
#
# Calc's CSV filter options: separator 59 (";"), text delimiter 34 ("),
# character set 1 (Windows-1252), first line 1, no column formats, language
# 1030 (Danish), then for saving whether every text cell is quoted.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/tests/interchange/data"
command -v soffice >/dev/null || { echo "soffice not found: apt-get install -y libreoffice-calc" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
calc() { soffice -env:UserInstallation="file://$work/profile" --headless "$@" >/dev/null 2>&1; }
mkdir -p "$data"

# The sheet, from a tab-separated table (UTF-8); the cells after the last
# filled one of a row stay empty.
tab=$'\t'
cat > "$work/calc_lessons.txt" <<EOF
# Fagfordeling 2025/26, skrevet i regneark
[\$ID${tab}PERIODEBETEGNELSE${tab}LÆRERBETEGNELSE${tab}LÆRERNAVN${tab}KLASSEBETEGNELSE${tab}FAGBETEGNELSE${tab}LOKALEBETEGNELSE${tab}\$DAG${tab}\$LEKTION${tab}ERDELETIME${tab}KLASSER]
1${tab}ÅR${tab}SØ${tab}Søren Ærø${tab}7a${tab}DA${tab}7A
2${tab}ÅR${tab}SØ${tab}Søren Ærø${tab}7a${tab}DA${tab}7A
3${tab}ÅR${tab}SØ${tab}Søren Ærø${tab}7a${tab}DA${tab}7A
4${tab}ÅR${tab}ÅB${tab}Bøgh; Åse${tab}7b${tab}MA${tab}7B
5${tab}ÅR${tab}ÅB${tab}Bøgh; Åse${tab}7b${tab}MA${tab}7B
6${tab}ÅR${tab}ÆL${tab}Æbelø, Lærke${tab}7ab${tab}IDR${tab}HAL${tab}${tab}${tab}*${tab}7b,7a
7${tab}ÅR${tab}ÆL${tab}Æbelø, Lærke${tab}7ab${tab}IDR${tab}HAL${tab}${tab}${tab}*${tab}7a,7b
8${tab}ÅR${tab}ØK${tab}Øster Kjær${tab}7b${tab}HÅ${tab}KØK

9${tab}2. halvår${tab}ØK${tab}Øster Kjær${tab}7a${tab}FYSIK/KEMI${tab}LAB${tab}2${tab}3
10${tab}ÅR${tab}SØ${tab}${tab}8ø${tab}DA${tab}8Ø
EOF
calc --infilter="Text - txt - csv (StarCalc):9,34,76,1,,1030" --convert-to ods --outdir "$work" "$work/calc_lessons.txt"
cp "$work/calc_lessons.ods" "$data/calc_lessons.ods"

# The sheet saved as CSV, quoting only the cells that need it.
mkdir -p "$work/sheet"
calc --convert-to "csv:Text - txt - csv (StarCalc):59,34,1,1,,1030,false" --outdir "$work/sheet" "$data/calc_lessons.ods"
cp "$work/sheet/calc_lessons.csv" "$data/calc_lessons.csv"

# Our own export opened in Calc and saved again, every text cell quoted.
mkdir -p "$work/school"
cp "$root/samples/M_school.csv" "$work/M_school_calc.csv"
calc --infilter="Text - txt - csv (StarCalc):59,34,1,1,,1030" \
     --convert-to "csv:Text - txt - csv (StarCalc):59,34,1,1,,1030,true" --outdir "$work/school" "$work/M_school_calc.csv"
cp "$work/school/M_school_calc.csv" "$data/M_school_calc.csv"

ls -l "$data/calc_lessons.ods" "$data/calc_lessons.csv" "$data/M_school_calc.csv"
