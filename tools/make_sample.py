#!/usr/bin/env python3
"""Writes the sample report of the README: samples/sales.vq3 (a template with a title, a page
header, a group per region with its total, a grand total and "Page N of M" footers) and
samples/sales.csv (a few hundred rows of made-up sales, the same every time).

    python3 tools/make_sample.py [FOLDER]     (default: samples/ beside this script's folder)
"""
import os
import sys
from xml.sax.saxutils import escape

REGIONS = ["East", "North", "South", "West"]
CUSTOMERS = ["Alderbrook", "Borealis", "Cobalt", "Dunmore", "Everline", "Fjord", "Granite", "Harbour"]
ROWS = 360


def rows():
    """Rows sorted by region, then date: the group needs its rows together."""
    out = []
    for i in range(1, ROWS + 1):
        region = REGIONS[(i * 7) % len(REGIONS)]
        day = 1 + (i * 13) % 28
        month = 1 + (i * 5) % 12
        customer = CUSTOMERS[(i * 5 + i // 7) % len(CUSTOMERS)]
        amount = ((i * 7919) % 100000) / 100
        out.append((region, "2026-%02d-%02d" % (month, day), customer, amount))
    out.sort()
    return [(region, date, customer, "%.2f" % amount) for region, date, customer, amount in out]


def quoteattr(value):
    """The template reader takes double-quoted attributes only."""
    return '"%s"' % escape(value, {'"': "&quot;", "\r": "&#13;", "\n": "&#10;"})


def memo(name, left, width, text, height, **props):
    attrs = {"Name": name, "Left": left, "Top": 0, "Width": width, "Height": height, "Text": text}
    attrs.update(props)
    return "<TvqxMemoView %s/>" % " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in attrs.items())


def band(cls, name, top, height, children, **props):
    attrs = {"Name": name, "Left": 0, "Top": top, "Width": 718, "Height": height}
    attrs.update(props)
    head = "<%s %s>" % (cls, " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in attrs.items()))
    return "\n".join(["    " + head] + ["      " + c for c in children] + ["    </%s>" % cls])


MONEY = {"HAlign": "haRight", "DisplayFormat.Kind": "fkNumeric", "DisplayFormat.FormatStr": "%2.2n"}
BOLD = {"Font.Style": "1"}


def template():
    caption = dict(BOLD, **{"Frame.Typ": "8"})
    bands = [
        band("TvqxReportTitle", "Title", 0, 40,
             [memo("TitleText", 0, 718, "Sales by region", 32, **{"Font.Size": "16", "Font.Style": "1"})]),
        band("TvqxPageHeader", "PageHeader", 60, 24,
             [memo("DateCaption", 0, 120, "Date", 20, **caption),
              memo("CustomerCaption", 130, 300, "Customer", 20, **caption),
              memo("AmountCaption", 560, 158, "Amount", 20, **dict(caption, HAlign="haRight"))]),
        band("TvqxGroupHeader", "RegionHeader", 100, 26,
             [memo("Region", 0, 400, "[Sales.\"region\"]", 22, **BOLD)], Condition='Sales."region"'),
        band("TvqxMasterData", "Rows", 140, 18,
             [memo("Date", 0, 120, "[Sales.\"date\"]", 18),
              memo("Customer", 130, 300, "[Sales.\"customer\"]", 18),
              memo("Amount", 560, 158, "[Sales.\"amount\"]", 18, **MONEY)], DataSet="Sales", RowCount="0"),
        band("TvqxGroupFooter", "RegionFooter", 170, 26,
             [memo("RegionTotalCaption", 130, 300, "Total [Sales.\"region\"]", 20, **BOLD),
              memo("RegionTotal", 560, 158, "[SUM(<Sales.\"amount\">)]", 20, **dict(MONEY, **BOLD))]),
        band("TvqxReportSummary", "Summary", 210, 30,
             [memo("GrandCaption", 130, 300, "Grand total", 20, **BOLD),
              memo("GrandTotal", 560, 158, "[SUM(<Sales.\"amount\">,Rows)]", 20, **dict(MONEY, **BOLD))]),
        band("TvqxPageFooter", "PageFooter", 260, 24,
             [memo("PageNumber", 0, 718, "Page [Page#] of [TotalPages#]", 20, HAlign="haCenter")]),
    ]
    return "\n".join([
        '<?xml version="1.0" encoding="utf-8"?>',
        '<TvqxReport Version="6.4.6" EngineOptions.DoublePass="True" ReportOptions.Name="Sales by region"'
        ' ScriptLanguage="PascalScript">',
        "  <Datasets>",
        '    <item DataSet="Sales" DataSetName="Sales"/>',
        "  </Datasets>",
        '  <TvqxDataPage Name="Data" Width="1000" Height="1000">',
        '    <TvqxCSVTable Name="Sales" UserName="Sales" TableName="sales.csv"/>',
        "  </TvqxDataPage>",
        '  <TvqxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10"'
        ' RightMargin="10" TopMargin="10" BottomMargin="10">',
    ] + bands + ["  </TvqxReportPage>", "</TvqxReport>", ""])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                   "samples")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "sales.csv"), "w", newline="") as f:
        f.write("region,date,customer,amount\r\n")
        for r in rows():
            f.write(",".join(r) + "\r\n")
    with open(os.path.join(folder, "sales.vq3"), "w") as f:
        f.write(template())


if __name__ == "__main__":
    main()
