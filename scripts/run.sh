#!/usr/bin/env bash
# Installs what the build needs, builds Sestavan and starts it with the example school and a timetable for
# it open (generated beside the build, build/work/instituto.R01, when there is none yet). The program
# keeps its working tables, its start-up configuration and its backups in the current directory, so it
# runs in build/work. On a machine without a display it runs the batch front end on the example instead and
# writes the timetables as PDF files and web pages beside the solution.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target sestavan sestavan-cli
example="$root/examples/instituto.DAT"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p build/work
  cd build/work
  if [ ! -f "$example" ]; then exec "$root/build/sestavan"; fi
  solution="$root/build/work/instituto.R01"
  if [ ! -f "$solution" ]; then
    "$root/build/sestavan-cli" generate "$example" --seed 1 --until-placed -o "$solution" >/dev/null 2>&1 || true
  fi
  if [ -f "$solution" ]; then exec "$root/build/sestavan" "$example" "$solution"; fi
  exec "$root/build/sestavan" "$example"
else
  echo "No hay pantalla: se usa sestavan-cli." >&2
  if [ ! -f "$example" ]; then exec build/sestavan-cli --help; fi
  # The example's summary, then a timetable for it written beside the build (build/work/instituto.R01),
  # then its timetables as PDF files and as web pages beside it, to open on any machine.
  mkdir -p build/work
  build/sestavan-cli info "$example"
  status=0
  build/sestavan-cli generate "$example" --seed 1 --until-placed -o build/work/instituto.R01 || status=$?
  if [ -f build/work/instituto.R01 ]; then
    for view in grupos profesores aulas; do
      build/sestavan-cli imprimir "$example" build/work/instituto.R01 --vista "$view" -o "build/work/horarios-$view.pdf"
    done
    build/sestavan-cli exportar-html "$example" build/work/instituto.R01 --dir build/work/web
    echo
    echo "Horarios en PDF: $root/build/work/horarios-grupos.pdf, horarios-profesores.pdf y horarios-aulas.pdf"
    echo "En páginas web: abra $root/build/work/web/index.html en un navegador."
  fi
  exit "$status"
fi
