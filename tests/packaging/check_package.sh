#!/usr/bin/env bash
# What a user of the installed game gets: `cmake --install` into a scratch prefix, the programs
# run from there and find their maps, the desktop entry and the metainfo validate, and
# `cpack -G DEB` makes a package that lintian passes without errors. Nothing is installed into
# this machine's system.
# usage: check_package.sh BUILD_DIR SOURCE_DIR VERSION CMAKE CPACK
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) version=$3 cmake=$4 cpack=$5
app=org.example.detonia

missing=()
for tool in desktop-file-validate appstreamcli lintian dpkg-deb dpkg-shlibdeps gzip od; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: missing ${missing[*]} (tools/install-deps.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "== $*"; }

step "cmake --install into a scratch prefix"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; exit 1; }
for file in bin/detonia bin/detonia-map bin/detonia-sim; do
  [ -x "$prefix/$file" ] || fail "$file is not an installed program"
done
for file in share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/man/man6/detonia.6.gz \
            share/man/man1/detonia-map.1.gz share/man/man1/detonia-sim.1.gz share/doc/detonia/copyright \
            share/doc/detonia/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for map in "$source"/maps/*.dtm "$source"/maps/*.txt "$source"/maps/*.match; do
  cmp -s "$map" "$prefix/share/detonia/maps/$(basename "$map")" || fail "maps/$(basename "$map") is not shipped as it is"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
  if [ -f "$icon" ]; then
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
  else
    fail "no ${size}x${size} icon"
  fi
done
for page in "$prefix"/share/man/man*/*.gz; do
  gzip -t "$page" || fail "$page is no gzip file"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  fi
done

step "desktop entry and metainfo"
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
grep -qx "Exec=detonia --map last" "$prefix/share/applications/$app.desktop" ||
  fail "the desktop entry does not start detonia on the map played last"
grep -qx "Icon=$app" "$prefix/share/applications/$app.desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app.metainfo.xml" || fail "the metainfo has no release $version"

step "the installed programs"
for program in detonia detonia-map detonia-sim; do
  shown=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --version)
  [ "$shown" = "$program $version" ] || fail "$program --version says \"$shown\""
done
# A map that only the installed folder has: found beside the program, not in the source tree.
cp "$prefix/share/detonia/maps/keeps.dtm" "$prefix/share/detonia/maps/only-installed.dtm"
cd "$work"
"$prefix/bin/detonia" --server --map no-such-map --port 1 >"$work/refused.log" 2>&1
status=$?
[ $status -eq 1 ] || fail "a server with an unknown map exited $status"
started=
for attempt in 1 2 3; do
  port=$((20000 + RANDOM % 30000))
  "$prefix/bin/detonia" --server --map only-installed --port "$port" >"$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 200); do
    grep -q "^Detonia server: session" "$work/server.log" && { started=yes; break; }
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  wait "$server" 2>/dev/null
  server=
done
if [ -n "$started" ]; then
  kill -TERM "$server"
  wait "$server"
  status=$?
  server=
  [ $status -eq 0 ] || fail "the server stopped with $status"
else
  cat "$work/server.log"
  fail "the installed server did not start with --map only-installed"
fi

step "cpack -G DEB"
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; exit 1; }
deb=$(ls "$work"/deb/detonia_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no detonia_*.deb"; exit 1; }
echo "$(basename "$deb")"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = detonia ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ "$(field Maintainer)" = "Detonia maintainers <maintainers@detonia.example.org>" ] || fail "maintainer $(field Maintainer)"
# Computed from the programs by dpkg-shlibdeps; SDL's two, which the game opens itself, named in packaging/.
for library in libqt6widgets6 libsdl2-mixer-2.0-0 libenet7 libc6; do
  field Depends | grep -q "\b$library\b" || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | wc -l)" -ge 3 ] || fail "the description is a single line"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/detonia ./usr/bin/detonia-map ./usr/bin/detonia-sim ./usr/share/detonia/maps/keeps.dtm \
            ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/$app.png ./usr/share/man/man6/detonia.6.gz \
            ./usr/share/doc/detonia/copyright ./usr/share/doc/detonia/changelog.gz; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done

step "lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v "^running with root privileges"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found errors"

if [ $failures -gt 0 ]; then
  echo "$failures packaging check(s) failed"
  exit 1
fi
echo "packaging checks passed"
