#!/usr/bin/env bash
# Checks the desktop integration and the release with Debian's own checkers: the .desktop file,
# the AppStream metainfo and the manual pages pass their validators, `cmake --install` puts
# everything in place, and CPack makes a .deb that lintian, hardening-check and the validators
# accept, named as the README and docs/quorvel.md say, the same bytes from a second build.
#
# usage: desktop_files_test.sh SCENARIO BUILD_DIR SOURCE_DIR
set -euo pipefail
scenario="$1"
build="$2"
source="$3"
# The checkers' reports are read in English (hardening-check reads readelf's, which binutils
# translates), whatever language the caller's environment asks for.
export LC_ALL=C.UTF-8
unset LANGUAGE
app_id=org.quorvel.Quorvel
icon_sizes="16 24 32 48 64 128 256"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-desktop.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

validate_desktop() { desktop-file-validate "$1" || fail "desktop-file-validate: $1"; }
# The one issue the validators raise that stays, with its reason in docs/quorvel.md: the component
# id has capitals, because it is also the desktop file's name, GTK's application id and the
# icon's name.
KNOWN_METAINFO_ISSUE=cid-contains-uppercase-letter
validate_metainfo() {
  local report issues
  report="$(appstreamcli validate --pedantic --no-net --explain "$1" 2>&1)" ||
    fail "appstreamcli validate --pedantic: $1: $report"
  issues="$(grep -E '^[EWIP]: ' <<<"$report" | grep -v ": $KNOWN_METAINFO_ISSUE " || true)"
  [ -z "$issues" ] || fail "appstreamcli validate --pedantic: $1: $issues"
  appstream-util validate-relax --nonet "$1" >/dev/null || fail "appstream-util validate-relax: $1"
  # The strict mode too, but for the homepage, which waits for the project's public address.
  report="$(appstream-util validate-strict --nonet "$1" 2>&1)" || true
  issues="$(grep '^•' <<<"$report" | grep -vE '^• tag-missing +: <url> is not present$' || true)"
  [ -z "$issues" ] || fail "appstream-util validate-strict: $1: $issues"
}
# What a software centre reads: appstreamcli compose, as a distribution's catalog generator runs
# it, on an installed tree (ROOT holding usr/). No hint but the known one, and the component
# with its icon, release notes and description in every language.
compose_catalog() {
  local root="$1" hints
  rm -rf "$work/compose" "$work/hints"
  appstreamcli compose --no-color --prefix=/usr --result-root="$work/compose" \
    --hints-dir="$work/hints" --origin=quorvel "$root" >"$work/compose.log" 2>&1 ||
    fail "appstreamcli compose: $(cat "$work/compose.log")"
  # The hints file lists every known tag first, then the unit's own hints.
  hints="$(sed -n '/^- Unit:/,$p' "$work/hints/quorvel.hints.yaml" | grep -E '^ +- tag: ' |
    sed 's/.*tag: //' | grep -vx "asv-$KNOWN_METAINFO_ISSUE" || true)"
  [ -z "$hints" ] || fail "appstreamcli compose hints: $hints"
  zcat "$work/compose/usr/share/swcatalog/xml/quorvel.xml.gz" >"$work/catalog.xml"
  local found
  for found in "<id>$app_id</id>" '<release ' "<icon type=\"cached\"" \
    '<description xml:lang="de">' '<description xml:lang="zh_CN">' '<name xml:lang="ja">'; do
    grep -qF "$found" "$work/catalog.xml" || fail "the composed catalog lacks $found"
  done
  echo "appstreamcli compose: no hint but $KNOWN_METAINFO_ISSUE;" \
    "$(grep -c '<description xml:lang=' "$work/catalog.xml") translated descriptions"
}
validate_man() {
  # Compressed pages are checked as man reads them. groff's warnings (-ww) and mandoc's, at
  # warning level, must be silent, and man must render the page with its `phrase`.
  local file="$1" phrase="${2:-watch a glow of random discs}" warnings
  if [[ "$file" == *.gz ]]; then
    # Under its own name: mandoc checks the section in the name against the page's header.
    mkdir -p "$work/pages"
    zcat "$file" >"$work/pages/$(basename "${file%.gz}")" || fail "not gzip: $file"
    file="$work/pages/$(basename "${file%.gz}")"
  fi
  warnings="$(groff -K utf8 -T utf8 -man -ww -z "$file" 2>&1)"
  [ -z "$warnings" ] || fail "groff warnings for $1: $warnings"
  warnings="$(mandoc -T lint -W warning "$file" 2>&1)" || fail "mandoc -T lint for $1: $warnings"
  local page
  page="$(MANWIDTH=80 man -l "$file" 2>&1)"
  grep -q "$phrase" <<<"$page" || fail "man cannot render $1: $page"
}
# Both manual pages carry one header form: the release date, and the product's whole version.
check_man_headers() {
  local quorvel="$1" saver="$2" version="$3" date
  date="$(grep -m1 -o '^release_date = .*' "$source/product/facts.txt" | cut -d' ' -f3)"
  [ -n "$date" ] || fail "no release_date in product/facts.txt"
  grep -qxF ".TH QUORVEL 1 \"$date\" \"Quorvel $version\" \"User Commands\"" "$quorvel" ||
    fail "quorvel(1)'s header is not of $date and Quorvel $version: $(head -n1 "$quorvel")"
  grep -qxF ".TH QUORVEL-SAVER 6 \"$date\" \"Quorvel $version\" \"XScreenSaver hacks\"" "$saver" ||
    fail "quorvel-saver(6)'s header is not of $date and Quorvel $version: $(head -n1 "$saver")"
}
check_render_header() {
  local date
  date="$(grep -m1 -o '^release_date = .*' "$source/product/facts.txt" | cut -d' ' -f3)"
  grep -qxF ".TH QUORVEL-RENDER 1 \"$date\" \"Quorvel $2\" \"User Commands\"" "$1" ||
    fail "quorvel-render(1)'s header is not of $date and Quorvel $2: $(head -n1 "$1")"
}
project_version() { sed -n 's/^project(Quorvel VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt"; }

# The languages of the product's catalogs (product/po/LL.po), as gettext names them.
languages() { find "$source/product/po" -name '*.po' -printf '%f\n' | sed 's/\.po$//' | sort; }

# Every file the installed tree must hold, relative to the prefix.
expected_files() {
  echo bin/quorvel
  echo share/applications/$app_id.desktop
  echo share/metainfo/$app_id.metainfo.xml
  echo share/man/man1/quorvel.1.gz
  # The window's texts in each language, where the program looks for them from bin/.
  for language in $(languages); do
    echo "share/locale/$language/LC_MESSAGES/quorvel.mo"
  done
  for size in $icon_sizes; do
    echo "share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
  # The XScreenSaver hack, where Debian's xscreensaver packages keep theirs.
  echo libexec/xscreensaver/quorvel-saver
  echo share/xscreensaver/config/quorvel-saver.xml
  echo share/man/man6/quorvel-saver.6.gz
  # ... and a link to it on PATH, where the daemon also looks.
  echo bin/quorvel-saver
  # The renderer, on PATH, with its manual page.
  echo bin/quorvel-render
  echo share/man/man1/quorvel-render.1.gz
}
render_phrase="render the glow of random discs as pictures and clips"
# The renderer's page: its options are those of --help, every one of them.
check_render_page() {
  local page="$1" renderer="$2" option text
  text="$(MANWIDTH=200 man -l "$page" 2>/dev/null)"
  for option in $("$renderer" --help | grep -o '^  --[a-z-]*'); do
    grep -qE -- "^ +$option( |\$)" <<<"$text" || fail "quorvel-render(1) lacks $option"
  done
}
# The project's own package adds its copyright and changelog, which a distribution writes
# itself: a plain install leaves them out.
package_documents() {
  echo share/doc/quorvel/copyright
  echo share/doc/quorvel/changelog.gz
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
      # shellcheck disable=SC2086 # an argument such as "-delay %" is two words.
      "$saver" ${arg//%/$value} --version >/dev/null || fail "quorvel-saver refuses '${arg//%/$value}'"
    done
  done
  for arg in $(xmllint --xpath '//command/@arg | //boolean/@arg-set | //boolean/@arg-unset | //option/@arg-set' "$xml" |
    grep -o '"[^"]*"' | tr -d '"'); do
    "$saver" "$arg" --version >/dev/null || fail "quorvel-saver refuses '$arg'"
  done
  # The description ends with the credit line that hacks carry, which the settings dialog shows.
  local credit
  credit="$(xmllint --xpath 'string(/screensaver/_description)' "$xml" | sed '/^[[:space:]]*$/d' | tail -n1)"
  [[ "$credit" =~ ^Written\ by\ .+\;\ [0-9]{4}\.$ ]] ||
    fail "the description does not end with 'Written by ...; YEAR.': '$credit'"
  echo "settings file: $count numbers, defaults in the middle, arguments all accepted; $credit"
}

# The desktop file's and the metainfo's lines in each language say what the installed catalogs
# beside the program say, as gettext's own tool reads them (LANGUAGE picks the language beside
# a locale that is not C).
check_translated_lines() {
  local root="$1" language name comment desktop metainfo
  desktop="$root/share/applications/$app_id.desktop"
  metainfo="$root/share/metainfo/$app_id.metainfo.xml"
  say() {
    LC_ALL=en_US.UTF-8 LANGUAGE="$language" TEXTDOMAINDIR="$root/share/locale" \
      gettext -d quorvel -c "$1" "$2"
  }
  for language in $(languages); do
    name="$(say desktop.name "$(sed -n 's/^GenericName=//p' "$desktop")")"
    comment="$(say desktop.comment "$(sed -n 's/^Comment=//p' "$desktop")")"
    [ "$name" != "$(sed -n 's/^GenericName=//p' "$desktop")" ] ||
      fail "the $language catalog does not translate the desktop file's name"
    grep -qxF "GenericName[$language]=$name" "$desktop" ||
      fail "the desktop file lacks GenericName[$language]=$name"
    grep -qxF "Comment[$language]=$comment" "$desktop" ||
      fail "the desktop file lacks Comment[$language]=$comment"
    grep -qF "<summary xml:lang=\"$language\">$comment</summary>" "$metainfo" ||
      fail "the metainfo lacks the $language summary: $comment"
    # Its name, description paragraphs and release notes (its English ones in this order),
    # each as the catalog says them.
    local contexts=(app.name metainfo.window metainfo.colours metainfo.saver metainfo.release)
    local index=0 english element translated
    while IFS= read -r english; do
      element=p
      [ "$index" -gt 0 ] || element=name
      translated="$(say "${contexts[$index]}" "$english")"
      [ "$index" -eq 0 ] || [ "$translated" != "$english" ] ||
        fail "the $language catalog does not translate ${contexts[$index]}"
      grep -qF "<$element xml:lang=\"$language\">$translated</$element>" "$metainfo" ||
        fail "the metainfo lacks the $language ${contexts[$index]}: $translated"
      index=$((index + 1))
    done < <(sed -n 's|^ *<name>\(.*\)</name>$|\1|p; s|^ *<p>\(.*\)</p>$|\1|p' "$metainfo" | sed 's/&amp;/\&/g')
    [ "$index" -eq "${#contexts[@]}" ] || fail "the metainfo has $index English texts, not ${#contexts[@]}"
  done
  echo "desktop file and metainfo in $(languages | wc -l) languages, as the catalogs say;" \
    "de: $(grep -F 'GenericName[de]=' "$desktop")"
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
    validate_man "$build/render/quorvel-render.1" "$render_phrase"
    check_render_page "$build/render/quorvel-render.1" "$build/render/quorvel-render"
    check_man_headers "$build/linux/quorvel.1" "$build/linux/saver/quorvel-saver.6" "$(project_version)"
    check_render_header "$build/render/quorvel-render.1" "$(project_version)"
    ;;
  saver-settings)
    validate_saver_settings "$build/linux/saver/quorvel-saver.xml" "$build/linux/saver/quorvel-saver"
    ;;
  install)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
      { cat "$work/install.log" >&2; fail "cmake --install"; }
    while read -r file; do
      [ -f "$work/prefix/$file" ] || fail "not installed: $file"
    done < <(expected_files)
    [ -x "$work/prefix/bin/quorvel" ] || fail "bin/quorvel is not executable"
    [ ! -e "$work/prefix/share/doc/quorvel" ] ||
      fail "a plain install installs the package's own documents: $(ls "$work/prefix/share/doc/quorvel")"
    validate_desktop "$work/prefix/share/applications/$app_id.desktop"
    validate_metainfo "$work/prefix/share/metainfo/$app_id.metainfo.xml"
    validate_man "$work/prefix/share/man/man1/quorvel.1.gz"
    validate_man "$work/prefix/share/man/man6/quorvel-saver.6.gz" "$saver_phrase"
    validate_man "$work/prefix/share/man/man1/quorvel-render.1.gz" "$render_phrase"
    [ "$(PATH="$work/prefix/bin:/usr/bin:/bin" quorvel-render --version)" = "quorvel-render $(project_version)" ] ||
      fail "quorvel-render is not found on PATH through bin/"
    [ -x "$work/prefix/libexec/xscreensaver/quorvel-saver" ] || fail "quorvel-saver is not executable"
    # The hack is found on PATH through the prefix's bin/, and the install says where it went
    # and what the daemon needs.
    [ "$(readlink "$work/prefix/bin/quorvel-saver")" = ../libexec/xscreensaver/quorvel-saver ] ||
      fail "bin/quorvel-saver does not link to the hack"
    [ "$(PATH="$work/prefix/bin:/usr/bin:/bin" quorvel-saver --version)" = "quorvel-saver $(project_version)" ] ||
      fail "quorvel-saver is not found on PATH through bin/"
    # shellcheck disable=SC1003 # the backslash ends a line of the resource file, as said.
    for said in "quorvel-saver is installed as $work/prefix/libexec/xscreensaver/quorvel-saver" \
      "with $work/prefix/bin" '"Quorvel"  quorvel-saver --root  \n\' /etc/X11/app-defaults/XScreenSaver; do
      grep -qF -- "$said" "$work/install.log" || fail "cmake --install does not say: $said"
    done
    validate_saver_settings "$work/prefix/share/xscreensaver/config/quorvel-saver.xml" \
      "$work/prefix/libexec/xscreensaver/quorvel-saver"
    check_icon_sizes "$work/prefix"
    check_translated_lines "$work/prefix"
    find "$work/prefix" -type f | sed "s|$work/prefix/||" | sort
    # The uninstall the README and docs/quorvel.md give, run as written in a folder whose
    # build/default holds this install's manifest: it removes every file the install put there.
    uninstall='xargs rm -f < build/default/install_manifest.txt'
    for page in README.md docs/quorvel.md; do
      grep -qxF -- "$uninstall" "$source/$page" || fail "$page does not say: $uninstall"
      grep -qF -- 'cmake --install build/default --prefix /usr/local' "$source/$page" ||
        fail "$page does not give the install into /usr/local"
    done
    mkdir -p "$work/source/build/default"
    cp "$build/install_manifest.txt" "$work/source/build/default/"
    (cd "$work/source" && bash -e -c "$uninstall") || fail "the uninstall failed: $uninstall"
    left="$(find "$work/prefix" ! -type d)"
    [ -z "$left" ] || fail "left after the uninstall: $left"
    echo "uninstalled: $uninstall"
    ;;
  deb)
    # make_deb FOLDER UMASK LOCALE [TIME]: a package made in FOLDER (also CPack's working
    # folder) under that umask and locale, at TIME as faketime reads it.
    make_deb() {
      local clock=()
      [ -z "${4:-}" ] || clock=(faketime -f "$4")
      mkdir -p "$1"
      (cd "$1" && umask "$2" && LC_ALL="$3" "${clock[@]}" cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1") \
        >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
      ls "$1"/*.deb
    }
    deb="$(make_deb "$work/out" 0022 C.UTF-8)"
    echo "made $(basename "$deb")"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
    while read -r file; do
      grep -qx "./usr/$file" "$work/contents" || fail "not in the package: /usr/$file"
    done < <(expected_files; package_documents)
    # What a distribution installs (DESTDIR, prefix /usr) is the package, file for file, link
    # for link and mode for mode, but for the package's own documents.
    DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
      { cat "$work/install.log" >&2; fail "DESTDIR=... cmake --install --prefix /usr"; }
    listing() { find "$1" -mindepth 1 -printf '%M %P\n' | sort; }
    mkdir "$work/unpacked"
    dpkg-deb --extract "$deb" "$work/unpacked"
    diff <(listing "$work/destdir") \
      <(listing "$work/unpacked" | grep -vE " usr/share/doc(/quorvel(/(copyright|changelog\.gz))?)?$") ||
      fail "the install and the package differ (< installed, > packaged)"
    compose_catalog "$work/destdir"
    echo "DESTDIR install with --prefix /usr: $(listing "$work/destdir" | grep -vc '^d') files and links, as the package's but its $(package_documents | wc -l) own documents"
    [ "$(dpkg-deb --field "$deb" Package)" = quorvel ] || fail "package name"
    depends="$(dpkg-deb --field "$deb" Depends)"
    grep -q 'libgtk-4-1' <<<"$depends" || fail "no dependency on GTK 4: $depends"
    grep -q 'libxcb-shm0' <<<"$depends" || fail "no dependency on libxcb-shm0: $depends"
    # The package's version is the project's, and its file is the one the commands of the README
    # and of docs/quorvel.md name; both give the uninstall too.
    version="$(dpkg-deb --field "$deb" Version)"
    [ "$version" = "$(project_version)" ] || fail "the package's version $version is not $(project_version)"
    name="quorvel_${version}_$(dpkg --print-architecture).deb"
    [ "$(basename "$deb")" = "$name" ] || fail "the package is $(basename "$deb"), not $name"
    for page in README.md docs/quorvel.md; do
      for command in "cpack -G DEB      # $name" "apt install ./$name" "apt remove quorvel" "apt purge quorvel"; do
        grep -qF -- "$command" "$source/$page" || fail "$page does not say: $command"
      done
    done

    # lintian: no error or warning; of the informational tags only the one docs/quorvel.md names.
    lintian --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
      { cat "$work/lintian.log" >&2; fail "lintian"; }
    tags="$(grep -E '^[EWIPX]: ' "$work/lintian.log" |
      grep -v '^I: quorvel: spelling-error-in-binary defaulH default ' || true)"
    [ -z "$tags" ] || fail "lintian: $tags"
    echo "lintian: no tag but spelling-error-in-binary defaulH (machine code, not text)"

    mkdir "$work/root"
    dpkg-deb --extract "$deb" "$work/root"
    # Every program the package ships, and the renderer beside them in the build, carries
    # Debian's hardening. Control-flow protection is left out of the check: Debian 12's C
    # start files carry no CET note, so no program linked there has one, Debian's own included.
    elves=()
    while read -r file; do
      [ "$(head -c4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && elves+=("$file")
    done < <(find "$work/root" -type f)
    [ "${#elves[@]}" -eq 3 ] || fail "expected 3 programs in the package, found: ${elves[*]}"
    hardening-check --nocfprotection "${elves[@]}" || fail "hardening-check"

    validate_desktop "$work/root/usr/share/applications/$app_id.desktop"
    validate_metainfo "$work/root/usr/share/metainfo/$app_id.metainfo.xml"
    validate_man "$work/root/usr/share/man/man1/quorvel.1.gz"
    validate_man "$work/root/usr/share/man/man6/quorvel-saver.6.gz" "$saver_phrase"
    validate_man "$work/root/usr/share/man/man1/quorvel-render.1.gz" "$render_phrase"
    # The renderer runs from the package with only what its Depends bring (FFmpeg's and
    # libwebp's libraries, found by CPack from the program's own links).
    grep -q 'libavcodec' <<<"$depends" || fail "no dependency on FFmpeg's libavcodec: $depends"
    grep -q 'libwebp' <<<"$depends" || fail "no dependency on libwebp: $depends"
    check_icon_sizes "$work/root/usr"
    check_translated_lines "$work/root/usr"
    # The licence, in Debian's machine-readable form, and the changelog of this version.
    copyright="$work/root/usr/share/doc/quorvel/copyright"
    head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
      fail "the copyright file is not machine-readable"
    grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not give the MIT (Expat) licence"
    zcat "$work/root/usr/share/doc/quorvel/changelog.gz" >"$work/changelog"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
      fail "the changelog's version is not $version"

    # Every file that names a version names the package's.
    grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$app_id.metainfo.xml" ||
      fail "the metainfo's release is not $version"
    zcat "$work/root/usr/share/man/man1/quorvel.1.gz" >"$work/quorvel.1"
    zcat "$work/root/usr/share/man/man6/quorvel-saver.6.gz" >"$work/quorvel-saver.6"
    check_man_headers "$work/quorvel.1" "$work/quorvel-saver.6" "$version"
    [ "$("$work/root/usr/bin/quorvel" --version)" = "quorvel $version" ] ||
      fail "quorvel --version does not say $version"
    # docs/quorvel-saver.md's "try it with quorvel-saver" works from the package's PATH entry.
    [ "$(PATH="$work/root/usr/bin:/usr/bin:/bin" quorvel-saver --version)" = "quorvel-saver $version" ] ||
      fail "quorvel-saver on PATH does not say $version"
    [ "$("$work/root/usr/bin/quorvel-render" --version)" = "quorvel-render $version" ] ||
      fail "quorvel-render --version does not say $version"
    zcat "$work/root/usr/share/man/man1/quorvel-render.1.gz" >"$work/quorvel-render.1"
    check_render_header "$work/quorvel-render.1" "$version"
    check_render_page "$work/root/usr/share/man/man1/quorvel-render.1.gz" "$work/root/usr/bin/quorvel-render"
    echo "version $version in the file name, changelog, metainfo, every manual page and every program"

    # A second build of the same commit gives the same bytes, though made in another folder,
    # under a umask that leaves folders group-writable, in another language, two days later.
    again="$(make_deb "$work/again/elsewhere" 0002 de_DE.UTF-8 +2d)"
    shifted=$(($(faketime -f +2d date +%s) - $(date +%s)))
    [ "$shifted" -ge 172000 ] || fail "faketime moves the clock by $shifted s, not two days"
    cmp "$deb" "$again" || {
      diffoscope --text - "$deb" "$again" | head -n 60 >&2
      fail "a second build of the package differs"
    }
    diffoscope "$deb" "$again" || fail "diffoscope finds the two packages different"
    echo "a second build (umask 0002, de_DE.UTF-8, faketime +2d, another folder) is byte-identical ($(sha256sum <"$deb" | cut -c1-16)); diffoscope shows nothing"
    [ "$(ar tv "$deb" | cut -c1-9 | sort -u)" = rw-r--r-- ] ||
      fail "the archive's members are not 0644: $(ar tv "$deb")"
    ;;
  screenshots)
    # With a screenshot address given, the metainfo lists the README's screenshots there, and
    # appstreamcli compose fetches and scales them as a distribution's catalog generator does:
    # here from the project's own server on this machine, serving docs/.
    python3 "$source/scripts/web_server.py" --port 0 "$source/docs" >"$work/server.log" 2>&1 &
    server=$!
    trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
    for _ in $(seq 50); do
      address="$(head -n1 "$work/server.log" | grep -o 'http://[^ ]*' || true)"
      [ -n "$address" ] && break
      sleep 0.1
    done
    [ -n "$address" ] || fail "the server gave no address: $(cat "$work/server.log")"
    cmake -S "$source" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF \
      -DQUORVEL_SCREENSHOT_BASE_URL="${address%/}/" >"$work/configure.log" 2>&1 ||
      { cat "$work/configure.log" >&2; fail "configure with a screenshot address"; }
    metainfo="$work/build/linux/$app_id.metainfo.xml"
    for shot in screenshot-linux.png screenshot-linux-fullscreen.png; do
      grep -qF "<image>${address%/}/$shot</image>" "$metainfo" || fail "the metainfo does not list $shot"
    done
    # The strict validators, but for the test server's plain http.
    report="$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1)" ||
      fail "appstreamcli validate --pedantic: $report"
    issues="$(grep -E '^[EWIP]: ' <<<"$report" |
      grep -vE ": ($KNOWN_METAINFO_ISSUE|screenshot-media-url-not-secure)( |$)" || true)"
    [ -z "$issues" ] || fail "appstreamcli validate --pedantic: $issues"
    # The tree a package of this build would install: the metainfo, its desktop file and icons.
    mkdir -p "$work/tree/usr/share/metainfo" "$work/tree/usr/share/applications" "$work/tree/usr/share/icons"
    cp "$metainfo" "$work/tree/usr/share/metainfo/"
    cp "$build/linux/$app_id.desktop" "$work/tree/usr/share/applications/"
    cp -r "$build/linux/icons/hicolor" "$work/tree/usr/share/icons/"
    appstreamcli compose --no-color --result-root="$work/compose" --hints-dir="$work/hints" \
      --media-dir="$work/media" --media-baseurl="${address%/}/media" --origin=quorvel "$work/tree" \
      >"$work/compose.log" 2>&1 ||
      fail "appstreamcli compose: $(cat "$work/compose.log")"
    hints="$(sed -n '/^- Unit:/,$p' "$work/hints/quorvel.hints.yaml" | grep -E '^ +- tag: ' |
      sed 's/.*tag: //' | grep -vxE "asv-($KNOWN_METAINFO_ISSUE|screenshot-media-url-not-secure)" || true)"
    [ -z "$hints" ] || fail "appstreamcli compose hints: $hints"
    originals="$(find "$work/media" -path '*/screenshots/*_orig.png' | wc -l)"
    [ "$originals" -eq 2 ] || fail "compose stored $originals screenshots, not 2"
    echo "compose fetched both screenshots and made $(find "$work/media" -path '*/screenshots/*' -name '*x*.png' | wc -l) thumbnails"
    ;;
  *)
    echo "desktop_files_test.sh: no scenario named '$scenario'" >&2
    exit 2
    ;;
esac
echo "PASS: $scenario"
