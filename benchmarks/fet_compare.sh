#!/usr/bin/env bash
# Both ways between FET and Sestavan on a few schools:
#  1. fet-cl builds a timetable of the original file; it is imported with --horario and the report says
#     how many activities were placed and how many of Sestavan's rules the timetable breaks (a mapping
#     stricter than FET would break some);
#  2. Sestavan generates a timetable of the imported data, locks it into the original file (exportar
#     --formato fet --sobre), and fet-cl must accept it (a mapping looser than FET, for what it carried
#     over, would be refused). When the timetable is incomplete, the lessons placed are also checked
#     alone (the activities not placed switched off).
#
#   benchmarks/fet_compare.sh [--seconds S] [--cli build/sestavan-cli] ESCUELA.fet...
#
# Needs Debian's fet (fet-cl) and, for the example schools, fet-data: apt-get install fet fet-data.
set -uo pipefail
seconds=60
cli=build/sestavan-cli
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    *) break ;;
  esac
done
command -v fet-cl > /dev/null || { echo "Falta fet-cl: apt-get install fet" >&2; exit 2; }
cli=$(realpath "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'school\tfet_placed\timported_placed\tnot_placed\tbroken_rules\tsestavan_placed\tfet_accepts_locked\n'
for fet in "$@"; do
  name=$(basename "$fet" .fet)
  rm -rf "$work"/*
  cp "$fet" "$work/$name.fet"
  timeout $((seconds + 60)) fet-cl --inputfile="$work/$name.fet" --outputdir="$work/fet" \
    --timelimitseconds="$seconds" > "$work/fet.log" 2>&1
  acts="$work/fet/timetables/$name/${name}_activities.xml"
  # Out of time, fet-cl keeps the timetable that placed the most activities under NAME-highest.
  [ -f "$acts" ] || acts="$work/fet/timetables/$name-highest/${name}_activities.xml"
  fet_placed=0
  [ -f "$acts" ] && fet_placed=$(grep -A2 '<Activity>' "$acts" | grep -c '<Day>[^<]')
  if grep -q "Simulation successful" "$work/fet.log"; then fet_placed="$fet_placed (completo)"; fi
  horario=()
  [ -f "$acts" ] && horario=(--horario "$acts")
  "$cli" importar --desde fet "$work/$name.fet" -o "$work/s.DAT" --informe "$work/i.txt" "${horario[@]}" \
    > /dev/null 2> "$work/import.err"
  if [ ! -f "$work/s.DAT" ]; then
    printf '%s\t%s\trefused: %s\t\t\t\t\n' "$name" "$fet_placed" "$(head -c 90 "$work/import.err")"
    continue
  fi
  imported=$(awk '/^Horario \(actividades colocadas\) +[0-9]/ {print $(NF-2)}' "$work/i.txt")
  notplaced=$(awk '/^Horario \(actividades colocadas\) +[0-9]/ {print $NF}' "$work/i.txt")
  broken=$(awk '/^Horario \(reglas de Sestavan que no cumple\) +[0-9]/ {print $NF}' "$work/i.txt")
  "$cli" generate "$work/s.DAT" -o "$work/s.R02" --until-placed --max-seconds "$seconds" --threads 1 --json \
    > "$work/gen.json" 2> /dev/null
  placed=$(python3 -c 'import json,sys; d=json.loads(open(sys.argv[1]).read().strip().splitlines()[-1]); print("%s/%s" % (d["placed"], d["realSessions"]))' "$work/gen.json" 2>/dev/null || echo -)
  accepts=-
  if [ -f "$work/s.R02" ] && "$cli" exportar "$work/s.DAT" "$work/s.R02" --formato fet --sobre "$work/$name.fet" \
      -o "$work/back.fet" 2> /dev/null; then
    timeout $((seconds + 60)) fet-cl --inputfile="$work/back.fet" --outputdir="$work/back" \
      --timelimitseconds="$seconds" > "$work/back.log" 2>&1
    if grep -q "Simulation successful" "$work/back.log"; then accepts=yes; else accepts="no: $(grep -v '^$' "$work/back.log" | tail -1 | cut -c1-80)"; fi
    # A timetable left incomplete makes fet-cl place the rest among the locked lessons, which is a search
    # and no check: the lessons placed are checked once more with the activities not placed switched off.
    if [ "$accepts" != yes ] && [ "${placed%/*}" != "${placed#*/}" ]; then
      python3 - "$work/back.fet" "$work/placed.fet" <<'PY'
import sys, xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
fet = tree.getroot()
locked = {c.findtext('Activity_Id', '').strip()
          for c in fet.find('Time_Constraints_List').findall('ConstraintActivityPreferredStartingTime')
          if (c.findtext('Comments') or '') == 'Sestavan'}
for a in fet.find('Activities_List').findall('Activity'):
    if a.findtext('Id', '').strip() not in locked:
        (a.find('Active') if a.find('Active') is not None else ET.SubElement(a, 'Active')).text = 'false'
tree.write(sys.argv[2], encoding='utf-8', xml_declaration=True)
PY
      timeout $((seconds + 60)) fet-cl --inputfile="$work/placed.fet" --outputdir="$work/placed" \
        --timelimitseconds="$seconds" > "$work/placed.log" 2>&1
      if grep -q "Simulation successful" "$work/placed.log"; then accepts="$accepts; the placed ones: yes"
      else accepts="$accepts; the placed ones: no: $(grep -v '^$' "$work/placed.log" | tail -1 | cut -c1-60)"; fi
    fi
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$fet_placed" "${imported:-0}" "${notplaced:-0}" "${broken:-0}" "$placed" "$accepts"
done
