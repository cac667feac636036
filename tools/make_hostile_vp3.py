#!/usr/bin/env python3
"""Writes the hostile prepared-report seeds: small packed .vp3 files that would make a store
build far more than they hold. The hostile prepared-report tests load each one and expect it to
fail with a message naming the bound; the fuzzer starts from them.

    tools/make_hostile_vp3.py [FOLDER]    (default: tests/fuzz/seeds/vp3)
"""

import gzip
import os
import struct
import sys
import zlib

HEAD = '<?xml version="1.0" encoding="utf-8"?><preparedreport>'
PAGE = ('<TvqxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" '
        'RightMargin="10" TopMargin="10" BottomMargin="10">')


def document(pages, objects, dictionary, pictures=''):
    return (HEAD + '<previewpages>' + pages + '</previewpages><sourcepages>' + PAGE + objects +
            '</TvqxReportPage></sourcepages><dictionary>' + dictionary + '</dictionary><picturecache>' +
            pictures + '</picturecache></preparedreport>')


def memo(name, text):
    return f'<TvqxMemoView Name="{name}" Left="0" Top="0" Width="100" Height="20" Text="{text}"/>'


def texts():
    """One text object of a megabyte, and a page that shows it twenty thousand times."""
    return document('<page0>' + '<m1/>' * 20000 + '</page0>', memo('Memo1', 'A' * (1 << 20)),
                    '<m1 name="Page0.Memo1"/>')


def dictionary():
    """One text object of 64 KB, and twenty thousand dictionary names for it."""
    names = ''.join(f'<m{i} name="Page0.Memo1"/>' for i in range(1, 20001))
    return document('<page0><m1/></page0>', memo('Memo1', 'B' * (64 << 10)), names)


def png(side, grey):
    """A grey square picture, `side` pixels wide, in PNG."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = (b'\0' + bytes([grey]) * side) * side
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def pictures():
    """Three large pictures that compress to almost nothing, each shown ten times on one page."""
    items = ''.join(f'<item stream="{png(6000, grey).hex().upper()}"/>' for grey in (0, 128, 255))
    page = ''.join(f'<TvqxPictureView Left="0" Top="0" Width="100" Height="100" ImageIndex="{i}"/>'
                   for i in (1, 2, 3) for _ in range(10))
    return document('<page0>' + page + '</page0>', '', '', items)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'tests', 'fuzz',
                                                                 'seeds', 'vp3')
    for name, make in (('hostile-texts', texts), ('hostile-dictionary', dictionary), ('hostile-pictures', pictures)):
        with open(os.path.join(folder, name + '.vp3'), 'wb') as f:
            f.write(gzip.compress(make().encode(), 9, mtime=0))


if __name__ == '__main__':
    main()
