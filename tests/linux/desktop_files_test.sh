#!/usr/bin/env bash
# Checks the desktop integration: the .desktop file, the AppStream metainfo and the manual page
# pass their validators, `cmake --install` puts everything in place, and CPack makes a .deb.
#
# usage: desktop_files_test.sh SCENARIO BUILD_DIR SOURCE_DIR
set -euo pipefail
scenario="$1"
build="$2"
source="$3"
app_id=org.quorvel.Quorvel
icon_sizes="16 24 32 48 64 128 256"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-desktop.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

validate_desktop() { desktop-file-validate "$1" || fail "desktop-file-validate: $1"; }
validate_metainfo() {
  appstreamcli validate --no-net --explain "$1" || fail "appstreamcli validate: $1"
}
validate_man() {
  # groff's warnings (-ww) must be silent, and man must render the page with its `phrase`.
  local phrase="${2:-watch a glow of random discs}" warnings
  warnings="$(groff -K utf8 -T utf8 -man -ww -z "$1" 2>&1)"
  [ -z "$warnings" ] || fail "groff warnings for $1: $warnings"
  local page
  page="$(MANWIDTH=80 man -l "$1" 2>&1)"
  grep -q "$phrase" <<<"$page" || fail "man cannot render $1: $page"
}

# Every file the installed tree must hold, relative to the prefix.
expected_files() {
  echo bin/quorvel
  echo share/applications/$app_id.desktop
  echo share/metainfo/$app_id.metainfo.xml
  echo share/man/man1/quorvel.1
  for size in $icon_sizes; do
    echo share/icons/hicolor/${size}x${size}/apps/$app_id.png
  done
  # The XScreenSaver hack, where Debian's xscreensaver packages keep theirs.
  echo libexec/xscreensaver/quorvel-saver
  echo share/xscreensaver/config/quorvel-saver.xml
  echo share/man/man6/quorvel-saver.6
}
saver_phrase="a glow of random discs, as an XScreenSaver hack"

# The hack's settings file, as the XScreenSaver settings dialog reads it: well-formed, named
# after the program, only elements the format has, numbers whose default lies in their range,
# and every argument it can give accepted by the program itself.
validate_saver_settings() {
  local xml="$1" saver="$2"
  xmllint --noout "$xml" || fail "not well-formed: $xml"
  [ "$(xmllint --xpath 'name(/*)' "$xml")" = screensaver ] || fail "root is not <screensaver>"
  [ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = quorvel-saver ] ||
    fail "the settings file does not name quorvel-saver"
  [ -n "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" ] || fail "no _label"
  local element
  for element in $(xmllint --xpath '//*' "$xml" | grep -o '<[A-Za-z_-]*' | tr -d '<' | sort -u); do
    case "$element" in
      screensaver | command | number | boolean | select | option | string | file | hgroup | \
        vgroup | _description | xscreensaver-updater | video) ;;
      *) fail "element <$element> is not part of the settings format" ;;
    esac
  done
  local count index low high default arg value
  count="$(xmllint --xpath 'count(//number)' "$xml")"
  for index in $(seq 1 "$count"); do
    low="$(xmllint --xpath "string((//number)[$index]/@low)" "$xml")"
    high="$(xmllint --xpath "string((//number)[$index]/@high)" "$xml")"
    default="$(xmllint --xpath "string((//number)[$index]/@default)" "$xml")"
    arg="$(xmllint --xpath "string((//number)[$index]/@arg)" "$xml")"
    [[ "$arg" == *%* ]] || fail "number argument '$arg' has no %"
    [ "$low" -le "$default" ] && [ "$default" -le "$high" ] ||
      fail "default $default outside $low..$high for '$arg'"
    # The slider shows the default in the middle of its travel.
    [ $((low + high)) -eq $((2 * default)) ] ||
      fail "default $default is not the middle of $low..$high for '$arg'"
    for value in "$low" "$default" "$high"; do
      "$saver" ${arg//%/$value} --version >/dev/null || fail "quorvel-saver refuses '${arg//%/$value}'"
    done
  done
  for arg in $(xmllint --xpath '//command/@arg | //boolean/@arg-set | //boolean/@arg-unset | //option/@arg-set' "$xml" |
    grep -o '"[^"]*"' | tr -d '"'); do
    "$saver" $arg --version >/dev/null || fail "quorvel-saver refuses '$arg'"
  done
  # The description ends with the credit line that hacks carry, which the settings dialog shows.
  local credit
  credit="$(xmllint --xpath 'string(/screensaver/_description)' "$xml" | sed '/^[[:space:]]*$/d' | tail -n1)"
  [[ "$credit" =~ ^Written\ by\ .+\;\ [0-9]{4}\.$ ]] ||
    fail "the description does not end with 'Written by ...; YEAR.': '$credit'"
  echo "settings file: $count numbers, defaults in the middle, arguments all accepted; $credit"
}

check_icon_sizes() {
  local root="$1" size got
  for size in $icon_sizes; do
    got="$(identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png")"
    [ "$got" = "${size}x${size}" ] || fail "the ${size}px icon is $got"
  done
}

case "$scenario" in
  desktop-file)
    validate_desktop "$build/linux/$app_id.desktop"
    ;;
  metainfo)
    validate_metainfo "$build/linux/$app_id.metainfo.xml"
    ;;
  man-page)
    validate_man "$build/linux/quorvel.1"
    validate_man "$build/linux/saver/quorvel-saver.6" "$saver_phrase"
    ;;
  saver-settings)
    validate_saver_settings "$build/linux/saver/quorvel-saver.xml" "$build/linux/saver/quorvel-saver"
    ;;
  install)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
      { cat "$work/install.log" >&2; fail "cmake --install"; }
    while read -r file; do
      [ -f "$work/prefix/$file" ] || fail "not installed: $file"
    done < <(expected_files)
    [ -x "$work/prefix/bin/quorvel" ] || fail "bin/quorvel is not executable"
    validate_desktop "$work/prefix/share/applications/$app_id.desktop"
    validate_metainfo "$work/prefix/share/metainfo/$app_id.metainfo.xml"
    validate_man "$work/prefix/share/man/man1/quorvel.1"
    validate_man "$work/prefix/share/man/man6/quorvel-saver.6" "$saver_phrase"
    [ -x "$work/prefix/libexec/xscreensaver/quorvel-saver" ] || fail "quorvel-saver is not executable"
    validate_saver_settings "$work/prefix/share/xscreensaver/config/quorvel-saver.xml" \
      "$work/prefix/libexec/xscreensaver/quorvel-saver"
    check_icon_sizes "$work/prefix"
    find "$work/prefix" -type f | sed "s|$work/prefix/||" | sort
    ;;
  deb)
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out") \
      >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
    deb="$(ls "$work"/out/*.deb)"
    echo "made $(basename "$deb")"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
    while read -r file; do
      grep -qx "./usr/$file" "$work/contents" || fail "not in the package: /usr/$file"
    done < <(expected_files)
    [ "$(dpkg-deb --field "$deb" Package)" = quorvel ] || fail "package name"
    depends="$(dpkg-deb --field "$deb" Depends)"
    grep -q 'libgtk-4-1' <<<"$depends" || fail "no dependency on GTK 4: $depends"
    grep -q 'libxcb-shm0' <<<"$depends" || fail "no dependency on libxcb-shm0: $depends"
    mkdir "$work/root"
    dpkg-deb --extract "$deb" "$work/root"
    validate_desktop "$work/root/usr/share/applications/$app_id.desktop"
    check_icon_sizes "$work/root/usr"
    # Every file that names a version names the package's.
    version="$(dpkg-deb --field "$deb" Version)"
    grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$app_id.metainfo.xml" ||
      fail "the metainfo's release is not $version"
    grep -q "^\.TH QUORVEL 1 .* \"Quorvel ${version%.*.*}\" " "$work/root/usr/share/man/man1/quorvel.1" ||
      fail "quorvel(1) is not of Quorvel ${version%.*.*}"
    grep -q "^\.TH QUORVEL-SAVER 6 .* \"Quorvel $version\" " \
      "$work/root/usr/share/man/man6/quorvel-saver.6" || fail "quorvel-saver(6) is not of $version"
    [ "$("$work/root/usr/bin/quorvel" --version)" = "quorvel $version" ] ||
      fail "quorvel --version does not say $version"
    [ "$("$work/root/usr/libexec/xscreensaver/quorvel-saver" --version)" = "quorvel-saver $version" ] ||
      fail "quorvel-saver --version does not say $version"
    echo "version $version in the metainfo, both manual pages and both programs"
    ;;
  *)
    echo "desktop_files_test.sh: no scenario named '$scenario'" >&2
    exit 2
    ;;
esac
echo "PASS: $scenario"
