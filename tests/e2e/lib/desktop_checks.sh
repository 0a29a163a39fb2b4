# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop, a software centre and a distribution read from an installed
# tree: the icon in every size, the desktop entry naming it, the AppStream
# metainfo, the machine-readable copyright. Sourced after common.sh; needs
# desktop-file-validate, appstreamcli, file and a python3 with python3-debian
# (require_desktop_tools skips the test without them).

readonly desktop_programs=(keldar rigseek radiosim keldar-make-recordings)
readonly metainfo_name=org.keldar.keldar.metainfo.xml

# The python3 that has Debian's own modules (a python3 of its own on PATH may not).
debian_python=""
require_desktop_tools() {
    require_tools desktop-file-validate appstreamcli file
    local python
    for python in /usr/bin/python3 python3; do
        if command -v "$python" >/dev/null && "$python" -c 'import debian.copyright' 2>/dev/null; then
            debian_python=$python
            return 0
        fi
    done
    echo "SKIP: no python3 with python3-debian"
    exit 77
}

# The values of one element of the metainfo, one a line.
metainfo_values() {
    "$debian_python" - "$1" "$2" <<'PYEOF'
import sys
import xml.etree.ElementTree as ET
path, query = sys.argv[1], sys.argv[2]
root = ET.parse(path).getroot()
for found in root.findall(query):
    print(found.get("version") if query.endswith("release") else found.text)
PYEOF
}

# Checks the tree installed under $1 (a prefix: bin/, share/), of version $2.
check_desktop_tree() {
    local root=$1 version=$2
    local share=$root/share
    local desktop=$share/applications/keldar.desktop
    local metainfo=$share/metainfo/$metainfo_name
    [ -f "$desktop" ] || fail "no share/applications/keldar.desktop"
    [ -f "$metainfo" ] || fail "no share/metainfo/$metainfo_name"

    local icon
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -n "$icon" ] || fail "the desktop entry names no icon"
    [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
    local size
    for size in 48 256; do
        local png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || fail "no ${size}x$size icon $icon.png (rsvg-convert draws it at build time)"
        file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG: $(file -b "$png")"
    done
    pass "the desktop entry names the icon $icon: SVG and 48 and 256 pixel PNGs in share/icons/hicolor/"

    local report
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed: $report"
    [ -z "$report" ] || fail "desktop-file-validate reports: $report"
    pass "desktop-file-validate reports nothing"

    local status=0
    report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || status=$?
    [ "$status" -eq 0 ] || fail "appstreamcli validate failed: $report"
    if grep -E '^[EW]:' <<<"$report"; then fail "appstreamcli validate reports errors or warnings"; fi
    report=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree failed: $report"
    if grep -E '^ *[EW]:' <<<"$report"; then fail "appstreamcli validate-tree reports errors or warnings"; fi
    pass "appstreamcli validate --no-net reports no error or warning"

    [ "$(metainfo_values "$metainfo" launchable)" = keldar.desktop ] || fail "the metainfo does not launch keldar.desktop"
    [ "$(metainfo_values "$metainfo" provides/binary | tr '\n' ' ')" = "${desktop_programs[*]} " ] ||
        fail "the metainfo provides $(metainfo_values "$metainfo" provides/binary | tr '\n' ' '), not ${desktop_programs[*]}"
    local program
    for program in "${desktop_programs[@]}"; do
        [ -x "$root/bin/$program" ] || fail "the metainfo provides $program, but bin/$program is not installed"
    done
    local newest
    newest=$(metainfo_values "$metainfo" releases/release | head -n 1)
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the version $version"
    pass "the metainfo launches keldar.desktop, provides ${desktop_programs[*]}, its newest release is $version"

    check_copyright "$share/doc/keldar/copyright"
}

# The copyright file is Debian's machine-readable format, every licence it names
# has its text, and the project's own files are GPL-3+.
check_copyright() {
    "$debian_python" - "$1" <<'PYEOF' || fail "the copyright file is not machine-readable (DEP-5)"
import sys
import debian.copyright as dc
with open(sys.argv[1], encoding="utf-8") as f:
    c = dc.Copyright(f, strict=True)
texts = {p.license.synopsis for p in c.all_license_paragraphs()}
for p in c.all_files_paragraphs():
    if not p.license.text and p.license.synopsis not in texts:
        sys.exit(f"no text for the licence {p.license.synopsis} of {' '.join(p.files)}")
own = c.find_files_paragraph("panel/panel.h")
if own is None or own.license.synopsis != "GPL-3+":
    sys.exit("the project's sources are not under GPL-3+")
PYEOF
    pass "the copyright file is machine-readable, each licence with its text, the sources GPL-3+"
}
