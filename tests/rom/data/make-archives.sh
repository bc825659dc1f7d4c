#!/bin/sh
# Remakes the two archives made by other tools than libzip:
#   zip-tool.zip        by the zip command-line tool: ZIPTOOL.GBA, deflated
#   python-zipfile.zip  by Python's zipfile: roms/Python.gba, deflated, then readme.txt, stored
# Each ROM image is 512 bytes of 0xFF with a title at 0xA0 and a game code at 0xAC.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys, zipfile

def rom(title, code):
    image = bytearray(b'\xff' * 512)
    image[0xA0:0xAC] = title.ljust(12, b'\0')
    image[0xAC:0xB0] = code
    return bytes(image)

work = sys.argv[1]
with open(work + '/ZIPTOOL.GBA', 'wb') as f:
    f.write(rom(b'ZIP TOOL', b'AZTE'))
with zipfile.ZipFile(work + '/python-zipfile.zip', 'w') as z:
    z.writestr(zipfile.ZipInfo('roms/Python.gba', (2024, 1, 1, 0, 0, 0)),
               rom(b'PYTHON ZIP', b'APYE'), zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo('readme.txt', (2024, 1, 1, 0, 0, 0)), b'not a rom\n',
               zipfile.ZIP_STORED)
PY
touch -t 202401010000 "$work/ZIPTOOL.GBA"
(cd "$work" && zip -q -X -9 zip-tool.zip ZIPTOOL.GBA)
cp "$work/zip-tool.zip" "$work/python-zipfile.zip" "$here/"
