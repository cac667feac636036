#!/usr/bin/env python3
"""Writes the demo application's sample templates, NUMBER.vq3, over the data sets of the demo's
data module (Customers, Orders, Items, Sales, Bio, Country, Cross) or over demo.sqlite3.

    python3 tools/make_demo_samples.py [FOLDER]     (default: demo/data beside this script's folder)

Every template is A4 with 10 mm margins unless it says otherwise, in Arial, with a title, column
captions on every page and "Page N of M" at the foot, and says in its description what it shows.
"""
import os
import sys
from xml.sax.saxutils import escape

WIDTH = 718.11  # the printable width of A4 with 10 mm margins
MONEY = {"HAlign": "haRight", "DisplayFormat.Kind": "fkNumeric", "DisplayFormat.FormatStr": "%2.2n"}
NUMBER = {"HAlign": "haRight", "DisplayFormat.Kind": "fkNumeric", "DisplayFormat.FormatStr": "%2.0n"}
DATE = {"DisplayFormat.Kind": "fkDateTime", "DisplayFormat.FormatStr": "dd.mm.yyyy"}
BOLD = {"Font.Style": "1"}
RIGHT = {"HAlign": "haRight"}
NAVY, CAPTION_FILL, GROUP_FILL, TOTAL_FILL = "8388608", "15790320", "16443110", "15132390"


def q(value):
    """The template reader takes double-quoted attributes only."""
    return '"%s"' % escape(str(value), {'"': "&quot;", "\r": "&#13;", "\n": "&#10;"})


def element(cls, attrs, children=(), indent=2):
    head = "%s<%s %s" % (" " * indent, cls, " ".join("%s=%s" % (k, q(v)) for k, v in attrs.items()))
    if not children:
        return head + "/>"
    return "\n".join([head + ">"] + list(children) + ["%s</%s>" % (" " * indent, cls)])


class Names:
    """Unique object names per template: Memo1, Memo2, ..."""

    def __init__(self):
        self.counts = {}

    def __call__(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return "%s%d" % (base, self.counts[base])


class Report:
    def __init__(self, name, description, datasets=(), double_pass=True, script=None, extra=None, variables=()):
        self.name, self.description, self.datasets = name, description, list(datasets)
        self.variables = list(variables)  # (name, expression)
        self.double_pass, self.script, self.extra = double_pass, script, extra or {}
        self.names = Names()
        self.pages = []
        self.data_objects = []
        self.data_children = {}

    def memo(self, text, left, top, width, height=18, **props):
        attrs = {"Name": self.names("Memo"), "Left": left, "Top": top, "Width": width, "Height": height,
                 "Font.Name": "Arial", "Font.Height": "-13", "VAlign": "vaCenter"}
        attrs.update(props)
        attrs["Text"] = text
        return ("TvqxMemoView", attrs, [])

    def obj(self, cls, base, left, top, width, height, **props):
        attrs = {"Name": self.names(base), "Left": left, "Top": top, "Width": width, "Height": height}
        attrs.update(props)
        return (cls, attrs, [])

    def band(self, cls, height, objects=(), **props):
        base = cls[4:]
        attrs = {"Name": self.names(base), "Left": 0, "Top": 0, "Width": WIDTH, "Height": height}
        attrs.update(props)
        return (cls, attrs, list(objects))

    def page(self, bands, **props):
        attrs = {"Name": "Page%d" % (len(self.pages) + 1), "PaperWidth": 210, "PaperHeight": 297, "PaperSize": 9,
                 "LeftMargin": 10, "RightMargin": 10, "TopMargin": 10, "BottomMargin": 10}
        attrs.update(props)
        self.pages.append(("TvqxReportPage", attrs, bands))

    def xml(self):
        top = {"Version": "6.4.6", "ScriptLanguage": "PascalScript", "ReportOptions.Name": self.name,
               "ReportOptions.Description.Text": self.description, "ReportOptions.Author": "Velquin demo"}
        if self.double_pass:
            top["EngineOptions.DoublePass"] = "True"
        top.update(self.extra)
        if self.script:
            top["ScriptText.Text"] = self.script
        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 "<TvqxReport %s>" % " ".join("%s=%s" % (k, q(v)) for k, v in top.items())]
        if self.datasets:
            lines.append("  <Datasets>")
            lines += ['    <item DataSetName=%s/>' % q(d) for d in self.datasets]
            lines.append("  </Datasets>")
        if self.variables:
            lines.append("  <Variables>")
            lines += ["    <item Name=%s PropData=%s/>" % (q(n), q(prop_data("Value", v))) for n, v in self.variables]
            lines.append("  </Variables>")
        data = [element(c, a, ["      " + k for k in self.data_children.get(a["Name"], [])], 4)
                for c, a, _ in self.data_objects]
        lines.append(element("TvqxDataPage", {"Name": "Data", "Width": 1000, "Height": 1000}, data))
        for cls, attrs, bands in self.pages:
            lines.append(self.page_xml(cls, attrs, bands))
        lines += ["</TvqxReport>", ""]
        return "\n".join(lines)

    def page_xml(self, cls, attrs, bands):
        """Bands stacked top to bottom in the order given, 20 units apart, as the designer shows
        them; their objects inside."""
        out, top = [], 0
        for bcls, battrs, objects in bands:
            if bcls.startswith("Tvqx") and bcls not in ("TvqxSubreport",):
                battrs = dict(battrs)
                battrs["Top"] = top
                top += float(battrs["Height"]) + 20
            out.append(self.object_xml(bcls, battrs, objects, 4))
        return element(cls, attrs, out)

    def object_xml(self, cls, attrs, children, indent):
        return element(cls, attrs, [self.object_xml(c, a, k, indent + 2) for c, a, k in children], indent)


# ---- pieces every report shares ----------------------------------------------------------------

def title(r, text, subtitle=None, height=None):
    objects = [r.memo(text, 0, 0, WIDTH, 30, **{"Font.Height": "-24", "Font.Style": "1", "Font.Color": NAVY})]
    if subtitle:
        objects.append(r.memo(subtitle, 0, 32, WIDTH, 18, **{"Font.Color": "8421504"}))
    return r.band("TvqxReportTitle", height or (56 if subtitle else 36), objects)


def columns_band(r, columns, cls="TvqxPageHeader", **props):
    """Column captions: (caption, left, width, props) with a light fill and a line below."""
    objects = [r.memo(c, left, 0, width, 22, **dict(BOLD, **{"Fill.BackColor": CAPTION_FILL, "Frame.Typ": "8",
                                                              "GapX": "4"}, **extra))
               for c, left, width, extra in columns]
    return r.band(cls, 22, objects, **props)


def row(r, cells, height=18):
    """Cells: (text, left, width, props)."""
    return [r.memo(text, left, 0, width, height, **dict({"GapX": "4"}, **extra)) for text, left, width, extra in cells]


def page_footer(r):
    return r.band("TvqxPageFooter", 26, [
        r.memo("Velquin demo: %s" % r.name, 0, 6, 400, 18, **{"Font.Height": "-11", "Font.Color": "8421504",
                                                               "Frame.Typ": "4"}),
        r.memo("Page [Page#] of [TotalPages#]", 400, 6, WIDTH - 400, 18,
               **{"HAlign": "haRight", "Font.Height": "-11", "Font.Color": "8421504", "Frame.Typ": "4"})])


def cols(spec):
    """(caption, field expression, width, props) to captions and cells laid out left to right."""
    captions, cells, left = [], [], 0
    for caption, expr, width, extra in spec:
        captions.append((caption, left, width, {"HAlign": extra["HAlign"]} if "HAlign" in extra else {}))
        cells.append((expr, left, width, extra))
        left += width
    return captions, cells


def f(dataset, field):
    return '[%s."%s"]' % (dataset, field)


def agg(func, expr, band=None):
    return "[%s(%s%s)]" % (func, expr, "," + band if band else "")


AMOUNT = '<Sales."Qty"> * <Sales."List Price"> * (100 - <Sales."Discount">) / 100'

# ---- the samples ---------------------------------------------------------------------------------

SAMPLES = {}


def sample(number):
    def register(fn):
        SAMPLES[number] = fn
        return fn
    return register


@sample(1)
def simple_list():
    r = Report("Simple list", "A plain list of every customer, sorted by company: number, company, city, "
               "country and phone. Column captions repeat on each page, the foot counts the pages and the "
               "summary counts the customers.", ["Customers"])
    captions, cells = cols([("No", f("Customers", "Cust No"), 60, RIGHT), ("Company", f("Customers", "Company"), 230, {}),
                            ("City", f("Customers", "City"), 120, {}), ("Country", f("Customers", "Country"), 130, {}),
                            ("Phone", f("Customers", "Phone"), WIDTH - 540, {})])
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Customers")
    r.page([title(r, "Customer list", "All customers, sorted by company"), columns_band(r, captions), data,
            r.band("TvqxReportSummary", 30, [r.memo("Customers: [COUNT(%s)]" % data[1]["Name"], 0, 8, WIDTH, 20,
                                                    **dict(BOLD, **{"Frame.Typ": "4"}))]),
            page_footer(r)])
    return r


def sales_columns():
    return cols([("Order", f("Sales", "Order No"), 60, RIGHT), ("Date", f("Sales", "Sale Date"), 80, DATE),
                 ("Part", f("Sales", "Description"), 250, {}), ("Qty", f("Sales", "Qty"), 60, NUMBER),
                 ("Price", f("Sales", "List Price"), 80, MONEY), ("Disc. %", f("Sales", "Discount"), 68, NUMBER),
                 ("Amount", "[%s]" % AMOUNT, WIDTH - 598, MONEY)])


def total_line(r, label, expr, cls, fill=TOTAL_FILL, **props):
    return r.band(cls, 24, [r.memo(label, 0, 2, WIDTH - 120, 20, **dict(BOLD, **{"Fill.BackColor": fill, "GapX": "4"})),
                            r.memo(expr, WIDTH - 120, 2, 120, 20, **dict(MONEY, **BOLD, **{"Fill.BackColor": fill,
                                                                                           "GapX": "4"}))], **props)


@sample(2)
def simple_group():
    r = Report("Simple group", "Every order line grouped by customer. The group header names the company and "
               "its city, the lines show the part, quantity, price, discount and amount, and each group ends with "
               "the customer's total; the summary adds up all sales.", ["Sales"])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    r.page([title(r, "Sales by customer", "Order lines grouped by company"), columns_band(r, captions),
            r.band("TvqxGroupHeader", 24, [r.memo('[Sales."Company"], [Sales."City"] ([Sales."Country"])', 0, 2,
                                                  WIDTH, 20, **dict(BOLD, **{"Fill.BackColor": GROUP_FILL,
                                                                             "GapX": "4"}))],
                   Condition='Sales."Company"'),
            data,
            total_line(r, 'Total [Sales."Company"]', agg("SUM", AMOUNT, data[1]["Name"]), "TvqxGroupFooter"),
            total_line(r, "Total of all sales", agg("SUM", AMOUNT, data[1]["Name"]), "TvqxReportSummary",
                       fill=GROUP_FILL),
            page_footer(r)])
    return r




def group_header(r, text, condition, level=0, **props):
    fill = GROUP_FILL if level == 0 else CAPTION_FILL
    return r.band("TvqxGroupHeader", 24, [r.memo(text, level * 20, 2, WIDTH - level * 20, 20,
                                                 **dict(BOLD, **{"Fill.BackColor": fill, "GapX": "4"}))],
                  Condition=condition, **props)


@sample(3)
def nested_groups():
    r = Report("Nested groups", "Sales grouped twice: by country, then by customer within the country. Each "
               "customer's lines end with the customer's total, each country with the country's total, and the "
               "summary adds up everything.", ["Sales"])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    name = data[1]["Name"]
    r.page([title(r, "Sales by country and customer", "Two levels of groups with their totals"),
            columns_band(r, captions),
            group_header(r, 'Country: [Sales."Country"]', 'Sales."Country"'),
            group_header(r, '[Sales."Company"], [Sales."City"]', 'Sales."Company"', 1),
            data,
            total_line(r, 'Total [Sales."Company"]', agg("SUM", AMOUNT, name), "TvqxGroupFooter", fill=CAPTION_FILL),
            total_line(r, 'Total [Sales."Country"]', agg("SUM", AMOUNT, name), "TvqxGroupFooter"),
            total_line(r, "Total of all sales", agg("SUM", AMOUNT, name), "TvqxReportSummary", fill=GROUP_FILL),
            page_footer(r)])
    return r


def customer_header(r):
    return r.band("TvqxMasterData", 44, [
        r.memo('[Customers."Company"]', 0, 4, 400, 20, **dict(BOLD, **{"Font.Height": "-15", "Font.Color": NAVY})),
        r.memo('Customer [Customers."Cust No"]', 400, 4, WIDTH - 400, 20, **RIGHT),
        r.memo('[Customers."Addr1"], [Customers."Zip"] [Customers."City"], [Customers."Country"]   '
               'Phone [Customers."Phone"]', 0, 24, WIDTH, 18, **{"Font.Color": "8421504", "Frame.Typ": "8"})],
        DataSetName="Customers")


ITEM_AMOUNT = '<Items."Qty"> * <Items."Price"> * (100 - <Items."Discount">) / 100'


@sample(4)
def master_detail_subdetail():
    r = Report("Master-Detail-Subdetail", "Three levels of data: each customer, the customer's orders, and the "
               "lines of each order with the part's name and price looked up from the parts table. Every order "
               "ends with its total, which equals the order's stored items total.",
               ["Customers", "Orders", "Items"])
    order = r.band("TvqxDetailData", 22, [
        r.memo('Order [Orders."Order No"]', 20, 2, 140, 20, **BOLD),
        r.memo('of [Orders."Sale Date"]', 160, 2, 150, 20, **DATE),
        r.memo('shipped by [Orders."Ship To VIA"], terms [Orders."Terms"]', 310, 2, WIDTH - 310, 20)],
        DataSetName="Orders")
    captions, cells = cols([("", "", 40, {}), ("Item", f("Items", "Item No"), 50, RIGHT),
                            ("Part", f("Items", "Part Name"), 260, {}), ("Qty", f("Items", "Qty"), 60, NUMBER),
                            ("Price", f("Items", "Price"), 90, MONEY), ("Disc. %", f("Items", "Discount"), 70, NUMBER),
                            ("Amount", "[%s]" % ITEM_AMOUNT, WIDTH - 570, MONEY)])
    items = r.band("TvqxSubdetailData", 18, row(r, cells), DataSetName="Items")
    r.page([title(r, "Customers, orders and order lines", "Master, detail and subdetail data bands"),
            customer_header(r), order, items,
            r.band("TvqxFooter", 24, [
                r.memo("Items total", 330, 2, WIDTH - 450, 20, **dict(BOLD, **{"Frame.Typ": "4"})),
                r.memo(agg("SUM", ITEM_AMOUNT, items[1]["Name"]), WIDTH - 120, 2, 120, 20,
                       **dict(MONEY, **BOLD, **{"Frame.Typ": "4", "GapX": "4"}))]),
            page_footer(r)])
    return r


@sample(5)
def master_detail_detail():
    r = Report("Master-Detail-Detail", "One master with two details: each customer, then the customer's orders "
               "with their totals, then the amounts still open on them. The second detail shows only the orders "
               "that are not fully paid.", ["Customers", "Orders"])
    orders = r.band("TvqxDetailData", 18, row(r, [
        ('Order [Orders."Order No"]', 20, 120, {}), ('[Orders."Sale Date"]', 140, 90, DATE),
        ('[Orders."Payment Method"]', 230, 110, {}), ('[Orders."Items Total"]', 340, 110, MONEY),
        ('[Orders."Amount Paid"]', 450, 110, MONEY)]), DataSetName="Orders")
    open_ = r.band("TvqxDetailData", 18, row(r, [
        ('Order [Orders."Order No"] is not fully paid', 20, 320, {"Font.Color": "128"}),
        ('[<Orders."Items Total"> * (100 + <Orders."Tax Rate">) / 100 + <Orders."Freight"> - <Orders."Amount Paid">]',
         340, 220, dict(MONEY, **{"Font.Color": "128"}))]),
        DataSetName="Orders",
        Filter='<Orders."Amount Paid"> < <Orders."Items Total"> * (100 + <Orders."Tax Rate">) / 100 + '
               '<Orders."Freight"> - 0.005')
    caption = r.band("TvqxHeader", 20, row(r, [("Orders", 20, 120, BOLD), ("Date", 140, 90, BOLD),
                                               ("Payment", 230, 110, BOLD), ("Items total", 340, 110, dict(BOLD, **RIGHT)),
                                               ("Paid", 450, 110, dict(BOLD, **RIGHT))], 20))
    r.page([title(r, "Customers with their orders and open amounts", "Two detail bands under one master"),
            customer_header(r), caption, orders, open_,
            r.band("TvqxFooter", 14, []), page_footer(r)])
    return r


@sample(6)
def multi_column_list():
    r = Report("Multi-column list", "The customer list printed in two page columns: the rows fill the left "
               "column first, then the right one, and the captions repeat over each column.", ["Customers"])
    cw = (WIDTH - 20) / 2
    r.page([title(r, "Customer phone list", "Two columns on each page"),
            r.band("TvqxColumnHeader", 22, [r.memo("Company", 0, 0, cw - 110, 22, **dict(BOLD, **{
                "Fill.BackColor": CAPTION_FILL, "Frame.Typ": "8", "GapX": "4"})),
                                            r.memo("Phone", cw - 110, 0, 110, 22, **dict(BOLD, **{
                                                "Fill.BackColor": CAPTION_FILL, "Frame.Typ": "8", "GapX": "4"}))]),
            r.band("TvqxMasterData", 34, [
                r.memo(f("Customers", "Company"), 0, 0, cw - 110, 17, **dict(BOLD, GapX="4")),
                r.memo(f("Customers", "Phone"), cw - 110, 0, 110, 17, GapX="4"),
                r.memo('[Customers."City"], [Customers."Country"]', 0, 17, cw, 17,
                       **{"Font.Color": "8421504", "GapX": "4", "Frame.Typ": "8", "Frame.Color": "12632256"})],
                DataSetName="Customers", Width=cw),
            page_footer(r)], Columns=2, ColumnWidth=round(cw / 3.77953, 3),
           **{"ColumnPositions.Text": "0\n%s" % round((cw + 20) / 3.77953, 3)})
    return r


@sample(7)
def multi_column_bands():
    r = Report("Multi-column bands", "Countries printed as cards, three to a row: the data band has three "
               "columns, so its rows run across the page before they go down.", ["Country"])
    cw = WIDTH / 3
    r.page([title(r, "Countries of the world", "A data band with three columns"),
            r.band("TvqxMasterData", 92, [
                r.obj("TvqxShapeView", "Shape", 4, 4, cw - 8, 84, Shape="skRoundRectangle", **{
                    "Fill.BackColor": "16447736", "Frame.Color": "12632256"}),
                r.memo(f("Country", "Name"), 12, 10, cw - 24, 20, **dict(BOLD, **{"Font.Height": "-15",
                                                                                    "Font.Color": NAVY})),
                r.memo('Capital: [Country."Capital"]', 12, 32, cw - 24, 16),
                r.memo('Area: [Country."Area"] km²', 12, 48, cw - 24, 16, **{
                    "DisplayFormat.Kind": "fkNumeric", "DisplayFormat.FormatStr": "%2.0n"}),
                r.memo('Population: [FormatFloat(\'#,##0\', <Country."Population">)]', 12, 64, cw - 24, 16)],
                DataSetName="Country", Columns=3, ColumnWidth=cw, ColumnGap=0),
            page_footer(r)])
    return r


@sample(8)
def memos_and_pictures():
    r = Report("Memos and pictures", "Fish of European waters: each row shows the picture stored in the table, "
               "the common and species names, the length, and the notes, which grow with their text.", ["Bio"])
    r.page([title(r, "Fish of European waters", "Pictures and notes from a table's memo fields"),
            r.band("TvqxMasterData", 130, [
                r.obj("TvqxPictureView", "Picture", 0, 6, 200, 120, DataSetName="Bio", DataField="Graphic",
                      **{"Frame.Typ": "15", "Frame.Color": "12632256"}),
                r.memo(f("Bio", "Common name"), 215, 6, 300, 22, **dict(BOLD, **{"Font.Height": "-17",
                                                                                 "Font.Color": NAVY})),
                r.memo(f("Bio", "Category"), 515, 6, WIDTH - 515, 22, **dict(RIGHT, **{"Font.Color": "8421504"})),
                r.memo('[Bio."Species Name"]', 215, 28, 300, 18, **{"Font.Style": "2"}),
                r.memo('Length: [Bio."Length (cm)"] cm ([Bio."Length In"] in)', 215, 46, WIDTH - 215, 18),
                r.memo(f("Bio", "Notes"), 215, 66, WIDTH - 215, 56, StretchMode="smMaxHeight",
                       **{"VAlign": "vaTop"}),
                r.obj("TvqxLineView", "Line", 0, 129, WIDTH, 0, **{"Frame.Color": "12632256"})],
                DataSetName="Bio", Stretched="True"),
            page_footer(r)])
    return r


@sample(9)
def split_bands():
    r = Report("Split bands", "Large fish portraits, one band per fish, each taller than a third of the page. "
               "The bands may split, so a band that does not fit goes on at the top of the next page instead of "
               "leaving the rest of the page empty.", ["Bio"])
    r.page([title(r, "Fish portraits", "Bands that continue on the next page"),
            r.band("TvqxMasterData", 400, [
                r.memo(f("Bio", "Common name"), 0, 4, WIDTH, 26, **dict(BOLD, **{"Font.Height": "-20",
                                                                                 "Font.Color": NAVY})),
                r.obj("TvqxPictureView", "Picture", 0, 34, 500, 300, DataSetName="Bio", DataField="Graphic"),
                r.memo(f("Bio", "Notes"), 510, 34, WIDTH - 510, 300, **{"VAlign": "vaTop", "Font.Height": "-15"}),
                r.memo('[Bio."Species Name"], up to [Bio."Length (cm)"] cm', 0, 340, WIDTH, 20,
                       **{"Font.Style": "2", "Frame.Typ": "8"})],
                DataSetName="Bio", AllowSplit="True"),
            page_footer(r)])
    return r


def order_list_page(r, name):
    """A page of its own for a subreport: the current customer's orders."""
    captions = [("Order", 0, 70, {}), ("Date", 70, 90, {}), ("Ship via", 160, 80, {}),
                ("Total", 240, 100, RIGHT)]
    return ("TvqxReportPage", {"Name": name, "PaperWidth": 210, "PaperHeight": 297, "PaperSize": 9},
            [columns_band(r, captions, cls="TvqxHeader"),
             r.band("TvqxMasterData", 18, row(r, [(f("Orders", "Order No"), 0, 70, {}),
                                                  (f("Orders", "Sale Date"), 70, 90, DATE),
                                                  (f("Orders", "Ship To VIA"), 160, 80, {}),
                                                  (f("Orders", "Items Total"), 240, 100, MONEY)]),
                    DataSetName="Orders", Width=340)])


@sample(10)
def subreports():
    r = Report("Subreports", "Each customer's orders printed by a subreport: a small report of its own, on "
               "a page of its own in the designer, placed inside the customer's band.", ["Customers", "Orders"])
    r.page([title(r, "Customers and their orders", "A subreport in the master band"),
            r.band("TvqxMasterData", 70, [
                r.memo('[Customers."Company"]', 0, 4, 360, 20, **dict(BOLD, **{"Font.Height": "-15",
                                                                                "Font.Color": NAVY})),
                r.memo('[Customers."Contact"]', 0, 24, 360, 18),
                r.memo('[Customers."City"], [Customers."Country"]', 0, 42, 360, 18, **{"Font.Color": "8421504"}),
                r.obj("TvqxSubreport", "Subreport", 370, 4, 340, 60, Page="Page2")],
                DataSetName="Customers"),
            r.band("TvqxChild", 10, [r.obj("TvqxLineView", "Line", 0, 5, WIDTH, 0,
                                           **{"Frame.Color": "12632256"})]),
            page_footer(r)])
    r.pages.append(order_list_page(r, "Page2"))
    # the master band's child separates the customers
    r.pages[0][2][2][1]["Child"] = r.pages[0][2][3][1]["Name"]
    return r


@sample(11)
def side_by_side_subreports():
    r = Report("Side-by-side subreports", "Two lists printed next to each other by two subreports in the title: "
               "on the left the countries with their areas, on the right the parts of the catalogue with their "
               "stock.", ["Country", "Parts"])
    left = ("TvqxReportPage", {"Name": "Page2", "PaperWidth": 210, "PaperHeight": 297, "PaperSize": 9},
            [columns_band(r, [("Country", 0, 150, {}), ("Area km²", 150, 180, RIGHT)], cls="TvqxHeader"),
             r.band("TvqxMasterData", 18, row(r, [(f("Country", "Name"), 0, 150, {}),
                                                  (f("Country", "Area"), 150, 180, NUMBER)]),
                    DataSetName="Country", Width=330)])
    right = ("TvqxReportPage", {"Name": "Page3", "PaperWidth": 210, "PaperHeight": 297, "PaperSize": 9},
             [columns_band(r, [("Part", 0, 220, {}), ("On hand", 220, 110, RIGHT)], cls="TvqxHeader"),
              r.band("TvqxMasterData", 18, row(r, [('[Parts."DESCRIPT"]', 0, 220, {}),
                                                   ('[Parts."ONHAND"]', 220, 110, NUMBER)]),
                     DataSetName="Parts", Width=330)])
    parts_table(r)
    r.page([title(r, "Two lists side by side", "Countries and parts, each from a subreport"),
            r.band("TvqxMasterData", 40, [r.obj("TvqxSubreport", "Subreport", 0, 0, 340, 40, Page="Page2"),
                                          r.obj("TvqxSubreport", "Subreport", 370, 0, 340, 40, Page="Page3")],
                   RowCount="1"),
            page_footer(r)])
    r.pages += [left, right]
    return r


@sample(12)
def title_page():
    r = Report("Report with title page", "A report that begins with a page of its own: the cover page is the "
               "template's first page, with the title, the date and a short summary; the second page prints "
               "the part catalogue with prices.", ["Parts"])
    parts_table(r)
    r.page([r.band("TvqxReportTitle", 900, [
        r.obj("TvqxShapeView", "Shape", 0, 0, WIDTH, 260, **{"Fill.BackColor": "8404992", "Frame.Typ": "0"}),
        r.memo("Outdoor equipment", 40, 70, WIDTH - 80, 50, **{"Font.Height": "-40", "Font.Style": "1",
                                                              "Font.Color": "16777215"}),
        r.memo("Catalogue and price list", 40, 130, WIDTH - 80, 30, **{"Font.Height": "-22",
                                                                      "Font.Color": "16777215"}),
        r.memo("Printed on [Date]", 40, 300, WIDTH - 80, 20, **{"DisplayFormat.Kind": "fkDateTime",
                                                               "DisplayFormat.FormatStr": "dd.mm.yyyy"}),
        r.memo("[COUNT(MasterData1)] parts, from tents to wool socks. Prices are list prices before discount.",
               40, 330, WIDTH - 80, 40, WordWrap="True")])], **{"TopMargin": 20})
    captions, cells = cols([("Part no", '[Parts."PARTNO"]', 80, RIGHT), ("Description", '[Parts."DESCRIPT"]', 300, {}),
                            ("On hand", '[Parts."ONHAND"]', 100, NUMBER), ("On order", '[Parts."ONORDER"]', 100, NUMBER),
                            ("List price", '[Parts."LISTPRICE"]', WIDTH - 580, MONEY)])
    r.page([title(r, "Price list"), columns_band(r, captions),
            r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Parts"), page_footer(r)])
    # the count on the cover is of the price list's rows
    return r


def drill(number, nested):
    levels = "country, then by customer" if nested else "customer"
    r = Report("Drill-down nested groups" if nested else "Drill-down groups",
               "Sales by %s, printed collapsed: only the group headers show. Click a header in "
               "the preview to open the group and see its lines; click again to close it." % levels, ["Sales"])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    name = data[1]["Name"]

    def header(text, cond, level):
        return r.band("TvqxGroupHeader", 24, [
            r.memo(text + "   (click to open or close)", level * 20, 2, WIDTH - level * 20, 20,
                   **dict(BOLD, **{"Fill.BackColor": GROUP_FILL if level == 0 else CAPTION_FILL, "GapX": "4",
                                   "Cursor": "-21"}))],
            Condition=cond, DrillDown="True", ShowFooterIfDrillDown="False")

    bands = [title(r, "Sales, click to open a group", "Drill-down groups"), columns_band(r, captions)]
    if nested:
        bands.append(header('[Sales."Country"]', 'Sales."Country"', 0))
    bands.append(header('[Sales."Company"]', 'Sales."Company"', 1 if nested else 0))
    bands += [data, r.band("TvqxGroupFooter", 4, [])]
    if nested:
        bands.append(r.band("TvqxGroupFooter", 4, []))
    bands += [total_line(r, "Total of all sales", agg("SUM", AMOUNT, name), "TvqxReportSummary"), page_footer(r)]
    r.page(bands)
    return r


sample(97)(lambda: drill(97, False))
sample(98)(lambda: drill(98, True))


@sample(35)
def urls_and_anchors():
    r = Report("URLs, anchors", "Links in a report: each country's name opens a page about the country in the "
               "web browser (a URL made from the data), and the link at the end of the list goes back to the "
               "first page.", ["Country"])
    link = {"Font.Color": "16711680", "Font.Style": "4", "Cursor": "-21"}
    captions, cells = cols([("Country (opens the browser)", f("Country", "Name"), 220, dict(link, **{
        "Hyperlink.Kind": "hkURL", "Hyperlink.Expression": "'https://en.wikipedia.org/wiki/' + <Country.\"Name\">"})),
        ("Capital", f("Country", "Capital"), 160, {}), ("Continent", f("Country", "Continent"), 160, {}),
        ("Population", f("Country", "Population"), WIDTH - 540, NUMBER)])
    r.page([title(r, "Countries with links", "Click a name in the preview"),
            columns_band(r, captions), r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Country"),
            r.band("TvqxFooter", 24, [r.memo("Back to the top", 0, 4, WIDTH, 18, **dict(link, **{
                "Hyperlink.Kind": "hkPageNumber", "Hyperlink.Value": "1"}))]),
            page_footer(r)])
    return r


@sample(34)
def preview_outline():
    r = Report("Preview outline", "Sales by country and customer with an outline: the preview's outline pane "
               "lists every country and, under it, every customer, and a click there goes to that place in the "
               "report.", ["Sales"], extra={"PreviewOptions.OutlineVisible": "True"})
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    r.page([title(r, "Sales with an outline", "Open the outline in the preview"), columns_band(r, captions),
            group_header(r, 'Country: [Sales."Country"]', 'Sales."Country"', OutlineText='<Sales."Country">'),
            group_header(r, '[Sales."Company"]', 'Sales."Company"', 1, OutlineText='<Sales."Company">'),
            data, r.band("TvqxGroupFooter", 6, []), r.band("TvqxGroupFooter", 6, []), page_footer(r)])
    return r


@sample(13)
def preview_clicks():
    r = Report("Handle preview clicks", "The customer list reacts to clicks in the preview: a click on a "
               "company shows its contact, phone and last invoice date in a message, handled by the report's "
               "script.", ["Customers"],
               script="procedure CompanyOnPreviewClick(Sender: TvqxMemoView; Button: Integer; Shift: Integer; "
                      "var Modified: Boolean);\nbegin\n  ShowMessage(Sender.TagStr);\nend;\n\nbegin\nend.")
    captions, cells = cols([("Company (click one)", f("Customers", "Company"), 260, {
        "Font.Color": "16711680", "Cursor": "-21", "OnPreviewClick": "CompanyOnPreviewClick",
        "TagStr": '[Customers."Company"]: ask for [Customers."Contact"], phone [Customers."Phone"]'}),
        ("Contact", f("Customers", "Contact"), 180, {}), ("City", f("Customers", "City"), 140, {}),
        ("Country", f("Customers", "Country"), WIDTH - 580, {})])
    r.page([title(r, "Customers: click a company", "Clicks handled by the report's script"),
            columns_band(r, captions), r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Customers"),
            page_footer(r)])
    return r


def parts_table(r):
    """The parts table read by the template itself, beside the template."""
    r.data_objects.append(("TvqxDBFTable", {"Name": "Parts", "UserName": "Parts", "TableName": "parts.dbf"}, []))


def sqlite_objects(r, name, sql, params=()):
    r.data_objects.append(("TvqxSQLiteDatabase", {"Name": "DemoDatabase", "DatabaseName": "demo.sqlite3",
                                                  "LoginPrompt": "False"}, []))
    attrs = {"Name": name, "UserName": name, "Database": "DemoDatabase", "SQL.Text": sql}
    r.data_objects.append(("TvqxSQLiteQuery", attrs, []))
    r.params = list(params)


@sample(51)
def internal_query():
    r = Report("Internal query", "A report whose data come from an SQL query kept in the template itself: the "
               "query joins the orders with their customers in demo.sqlite3 and sums each customer's sales.",
               ["CustomerSales"])
    sqlite_objects(r, "CustomerSales",
                   "select c.company, c.country, count(o.orderno) as orders, sum(o.itemstotal) as total\n"
                   "from customers c join orders o on o.custno = c.custno\n"
                   "group by c.custno order by total desc")
    captions, cells = cols([("Company", f("CustomerSales", "company"), 280, {}),
                            ("Country", f("CustomerSales", "country"), 160, {}),
                            ("Orders", f("CustomerSales", "orders"), 100, NUMBER),
                            ("Sales", f("CustomerSales", "total"), WIDTH - 540, MONEY)])
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="CustomerSales")
    r.page([title(r, "Customers by sales", "From an SQL query in the template"), columns_band(r, captions), data,
            total_line(r, "Total", agg("SUM", '<CustomerSales."total">', data[1]["Name"]), "TvqxReportSummary"),
            page_footer(r)])
    return r


@sample(52)
def internal_query_param():
    r = Report("Internal query with parameter", "An SQL query with a parameter: the orders of one country, whose "
               "name the parameter takes from an expression when the report runs (here \"Germany\").",
               ["CountryOrders"])
    sqlite_objects(r, "CountryOrders",
                   "select o.orderno, o.saledate, c.company, c.city, o.itemstotal\n"
                   "from orders o join customers c on c.custno = o.custno\n"
                   "where c.country = :country order by o.orderno")
    r.data_children = {"CountryOrders": ['<Parameters><item Name="country" DataType="ftString" '
                                         'Expression="&#39;Germany&#39;"/></Parameters>']}
    captions, cells = cols([("Order", f("CountryOrders", "orderno"), 70, RIGHT),
                            ("Date", f("CountryOrders", "saledate"), 100, {}),
                            ("Company", f("CountryOrders", "company"), 260, {}),
                            ("City", f("CountryOrders", "city"), 140, {}),
                            ("Items total", f("CountryOrders", "itemstotal"), WIDTH - 570, MONEY)])
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="CountryOrders")
    r.page([title(r, "Orders from Germany", "A query parameter set by an expression"), columns_band(r, captions),
            data, total_line(r, "Total", agg("SUM", '<CountryOrders."itemstotal">', data[1]["Name"]),
                              "TvqxReportSummary"),
            page_footer(r)])
    return r


@sample(31)
def rotation_fills_shapes():
    r = Report("Rotation, fills and shapes", "What a page can draw besides text: text turned by 90, 180 and "
               "270 degrees, the five shapes, and the three kinds of fill (brush, gradient, glass).")
    objects = []
    for i, angle in enumerate([0, 90, 180, 270]):
        objects.append(r.memo("Turned by %d°" % angle, 10 + i * 175, 40, 150, 150, Rotation=angle, HAlign="haCenter",
                              **{"Frame.Typ": "15", "Frame.Color": "12632256", "Font.Height": "-15"}))
    for i, shape in enumerate(["skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond"]):
        objects.append(r.obj("TvqxShapeView", "Shape", 10 + i * 140, 230, 120, 90, Shape=shape,
                             **{"Fill.BackColor": ["13434828", "16764057", "10079487", "13421823", "16777164"][i]}))
        objects.append(r.memo(shape[2:], 10 + i * 140, 324, 120, 18, HAlign="haCenter"))
    fills = [({"Fill.BackColor": "15263976"}, "Brush"),
             ({"FillType": "ftGradient", "Fill.StartColor": "16777215", "Fill.EndColor": "16744448",
               "Fill.GradientStyle": "gsHorizontal"}, "Gradient, horizontal"),
             ({"FillType": "ftGradient", "Fill.StartColor": "16777215", "Fill.EndColor": "32768",
               "Fill.GradientStyle": "gsElliptic"}, "Gradient, elliptic"),
             ({"FillType": "ftGlass", "Fill.Color": "12615680", "Fill.Blend": "0.3"}, "Glass")]
    for i, (fill, text) in enumerate(fills):
        objects.append(r.memo(text, 10 + i * 175, 380, 160, 80, HAlign="haCenter", **dict(fill, **BOLD)))
    r.page([title(r, "Rotation, fills and shapes"), r.band("TvqxMasterData", 480, objects, RowCount="1"),
            page_footer(r)])
    return r


@sample(32)
def html_tags():
    r = Report("HTML tags", "Text objects that format parts of their text with simple tags: bold, italic, "
               "underlined and struck-out words, colours, subscripts and superscripts, mixed with data.",
               ["Country"])
    r.page([title(r, "Formatted text"),
            r.band("TvqxMasterData", 20, [r.memo(
                '<b>[Country."Name"]</b>, capital <i>[Country."Capital"]</i>: '
                '<font color="#0050A0">[FormatFloat(\'#,##0\', <Country."Population">)]</font> people on '
                '[FormatFloat(\'#,##0\', <Country."Area">)] km<sup>2</sup>, <u>[Country."Continent"]</u>',
                0, 0, WIDTH, 20, AllowHTMLTags="True")], DataSetName="Country"),
            r.band("TvqxReportSummary", 60, [r.memo(
                "Tags: <b>bold</b>, <i>italic</i>, <u>underlined</u>, "
                '<font color="#C00000">coloured</font>, H<sub>2</sub>O and E = mc<sup>2</sup>.', 0, 20, WIDTH, 20,
                AllowHTMLTags="True", **{"Frame.Typ": "4"})]),
            page_footer(r)])
    return r


@sample(33)
def keep_group_together():
    r = Report("Keep group together", "Sales by customer where no group is split across pages: a customer "
               "whose lines do not fit on the rest of the page starts on the next page.", ["Sales"])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    r.page([title(r, "Sales by customer, groups kept together"), columns_band(r, captions),
            group_header(r, '[Sales."Company"], [Sales."City"]', 'Sales."Company"', KeepTogether="True"),
            data, total_line(r, 'Total [Sales."Company"]', agg("SUM", AMOUNT, data[1]["Name"]), "TvqxGroupFooter"),
            page_footer(r)])
    return r


@sample(99)
def reset_page_number():
    r = Report("Reset page number", "Sales by country, each country starting on a new page whose numbers "
               "begin again at 1: the foot says which page of the country's pages it is.", ["Sales"])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    r.page([columns_band(r, captions),
            r.band("TvqxGroupHeader", 40, [r.memo('Sales in [Sales."Country"]', 0, 4, WIDTH, 30, **{
                "Font.Height": "-22", "Font.Style": "1", "Font.Color": NAVY})],
                Condition='Sales."Country"', StartNewPage="True", ResetPageNumbers="True"),
            data, total_line(r, 'Total [Sales."Country"]', agg("SUM", AMOUNT, data[1]["Name"]), "TvqxGroupFooter"),
            page_footer(r)])
    return r


@sample(93)
def endless_height():
    r = Report("Endless page height", "The whole customer list on one page: the page grows as long as its "
               "contents, as for a receipt roll or a screen.", ["Customers"])
    captions, cells = cols([("Company", f("Customers", "Company"), 280, {}), ("City", f("Customers", "City"), 150, {}),
                            ("Country", f("Customers", "Country"), 140, {}),
                            ("Phone", f("Customers", "Phone"), WIDTH - 570, {})])
    r.page([title(r, "All customers on one long page"), columns_band(r, captions),
            r.band("TvqxMasterData", 24, row(r, cells, 24), DataSetName="Customers"), page_footer(r)],
           EndlessHeight="True")
    return r


@sample(94)
def endless_width_height():
    r = Report("Endless page width and height", "Every field of the customers on one page that grows in both "
               "directions: it is as wide as the widest row and as long as the list.", ["Customers"])
    spec = [("No", "Cust No", 50, RIGHT), ("Company", "Company", 220, {}), ("Address", "Addr1", 180, {}),
            ("City", "City", 110, {}), ("State", "State", 120, {}), ("Zip", "Zip", 70, {}),
            ("Country", "Country", 110, {}), ("Phone", "Phone", 120, {}), ("Fax", "Fax", 120, {}),
            ("Tax %", "Tax Rate", 60, MONEY), ("Contact", "Contact", 140, {}),
            ("Last invoice", "Last Invoice Date", 100, DATE)]
    captions, cells = cols([(c, f("Customers", fld), w, p) for c, fld, w, p in spec])
    width = sum(w for _, _, w, _ in spec)
    r.page([r.band("TvqxReportTitle", 36, [r.memo("Customers, every field", 0, 0, width, 30, **{
        "Font.Height": "-24", "Font.Style": "1", "Font.Color": NAVY})], Width=width),
            columns_band(r, captions, Width=width),
            r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Customers", Width=width)],
           EndlessHeight="True", EndlessWidth="True")
    return r


def orders_on(r, paper, landscape):
    spec = [("Order", "Order No", 60, RIGHT), ("Date", "Sale Date", 80, DATE), ("Shipped", "Ship Date", 80, DATE),
            ("Contact", "Ship To Contact", 130, {}), ("Address", "Ship To Addr1", 170, {}),
            ("City", "Ship To City", 100, {}), ("Country", "Ship To Country", 110, {}),
            ("Via", "Ship To VIA", 70, {}), ("Terms", "Terms", 70, {}), ("Payment", "Payment Method", 80, {}),
            ("Items total", "Items Total", 100, MONEY), ("Freight", "Freight", 80, MONEY),
            ("Paid", "Amount Paid", 100, MONEY)]
    return cols([(c, f("Orders", fld), w, p) for c, fld, w, p in spec])


def a3_orders(number, mode, how):
    r = Report("Print A3 on A4 (%s)" % mode, "A wide list of orders on A3 landscape pages. Printed, each page %s "
               "A4 sheets (the print mode of the report's print options); the preview and the PDF keep A3." % how,
               ["Customers", "Orders"],
               extra={"PrintOptions.PrintMode": "pm" + mode.capitalize(), "PrintOptions.PrintOnSheet": "9"})
    width = 1511.81  # A3 landscape with 10 mm margins
    captions, cells = orders_on(r, 8, True)
    header = r.band("TvqxMasterData", 24, [r.memo('[Customers."Company"], [Customers."City"], '
                                                  '[Customers."Country"]', 0, 2, width, 20,
                                                  **dict(BOLD, **{"Fill.BackColor": GROUP_FILL, "GapX": "4"}))],
                    DataSetName="Customers", Width=width)
    r.page([title(r, "Orders with their shipping details"), columns_band(r, captions, Width=width), header,
            r.band("TvqxDetailData", 18, row(r, cells), DataSetName="Orders", Width=width), page_footer(r)],
           PaperWidth=420, PaperHeight=297, PaperSize=8, Orientation="poLandscape")
    return r


sample(95)(lambda: a3_orders(95, "split", "is split into two"))
sample(104)(lambda: a3_orders(104, "scale", "is scaled down onto one of"))


@sample(96)
def a5_join():
    r = Report("Print A5 on A4 (join)", "A card per country on A5 pages. Printed, two A5 pages are joined on "
               "one A4 sheet (the print mode of the report's print options).", ["Country"],
               extra={"PrintOptions.PrintMode": "pmJoin", "PrintOptions.PrintOnSheet": "9"})
    width = 483.78  # A5 with 10 mm margins
    r.page([r.band("TvqxMasterData", 300, [
        r.memo(f("Country", "Name"), 0, 10, width, 40, **{"Font.Height": "-32", "Font.Style": "1",
                                                          "Font.Color": NAVY}),
        r.memo('[Country."Continent"]', 0, 54, width, 22, **{"Font.Height": "-17", "Font.Color": "8421504"}),
        r.memo('Capital: [Country."Capital"]', 0, 100, width, 22, **{"Font.Height": "-17"}),
        r.memo("Area: [FormatFloat('#,##0', <Country.\"Area\">)] km²", 0, 124, width, 22, **{"Font.Height": "-17"}),
        r.memo("Population: [FormatFloat('#,##0', <Country.\"Population\">)]", 0, 148, width, 22,
               **{"Font.Height": "-17"}),
        r.memo("People per km²: [FormatFloat('#,##0.0', <Country.\"Population\"> / <Country.\"Area\">)]",
               0, 172, width, 22, **{"Font.Height": "-17", "Frame.Typ": "8"})],
        DataSetName="Country", Width=width, StartNewPage="True"),
        r.band("TvqxPageFooter", 22, [r.memo("Card [Page#] of [TotalPages#]", 0, 2, width, 18, **RIGHT)],
               Width=width)],
        PaperWidth=148, PaperHeight=210, PaperSize=11)
    return r


@sample(103)
def copy_names():
    r = Report("Print copy names", "An invoice printed in three copies, each marked with its name (original, "
               "copy for the files, copy for the warehouse) from the system variable CopyName#.",
               ["Customers", "Orders", "Items"],
               extra={"PrintOptions.Copies": "3",
                      "PrintOptions.PrintCopyNames.Text": "Original\nCopy for the files\nCopy for the warehouse"})
    captions, cells = cols([("Part", f("Items", "Part Name"), 300, {}), ("Qty", f("Items", "Qty"), 80, NUMBER),
                            ("Price", f("Items", "Price"), 100, MONEY), ("Disc. %", f("Items", "Discount"), 80, NUMBER),
                            ("Amount", "[%s]" % ITEM_AMOUNT, WIDTH - 560, MONEY)])
    r.page([r.band("TvqxMasterData", 80, [
        r.memo('Invoice for order [Orders."Order No"]', 0, 0, 450, 30, **{"Font.Height": "-22", "Font.Style": "1",
                                                                          "Font.Color": NAVY}),
        r.memo("[CopyName#]", 450, 0, WIDTH - 450, 30, **dict(RIGHT, **{"Font.Style": "1", "Font.Color": "128"})),
        r.memo('[Customers."Company"], [Customers."Addr1"], [Customers."City"], [Customers."Country"]', 0, 34,
               WIDTH, 18),
        r.memo('Order date [Orders."Sale Date"]', 0, 54, WIDTH, 18, **DATE)], DataSetName="Customers", RowCount="1"),
        r.band("TvqxDetailData", 22, [r.memo("", 0, 0, WIDTH, 2)], DataSetName="Orders", RowCount="1"),
        columns_band(r, captions, cls="TvqxHeader"),
        r.band("TvqxSubdetailData", 18, row(r, cells), DataSetName="Items")])
    return r


@sample(15)
def complete_to_n_rows():
    r = Report("Complete upto N rows", "A delivery note with a fixed grid of twelve lines: the order's lines are "
               "printed first and empty ruled lines fill the grid, by a child band printed up to twelve rows.",
               ["Customers", "Orders", "Items"])
    ruled = {"Frame.Typ": "15", "Frame.Color": "10526880", "GapX": "4"}
    captions, cells = cols([("Item", f("Items", "Item No"), 60, dict(RIGHT, **ruled)),
                            ("Part", f("Items", "Part Name"), 420, ruled),
                            ("Qty", f("Items", "Qty"), WIDTH - 480, dict(NUMBER, **ruled))])
    empty = [("", left, width, ruled) for _, left, width, _ in captions]
    items = r.band("TvqxSubdetailData", 20, row(r, cells, 20), DataSetName="Items")
    child = r.band("TvqxChild", 20, row(r, empty, 20), ToNRows="12", ToNRowsMode="rmCount")
    items[1]["Child"] = child[1]["Name"]
    r.page([title(r, "Delivery notes"), customer_header(r),
            r.band("TvqxDetailData", 24, [r.memo('Delivery note for order [Orders."Order No"] of '
                                                 '[FormatDateTime(\'dd.mm.yyyy\', <Orders."Sale Date">)]',
                                                 0, 4, WIDTH, 20, **BOLD)],
                   DataSetName="Orders"),
            columns_band(r, captions, cls="TvqxHeader"), items, child,
            r.band("TvqxFooter", 30, [r.memo("Received in good order: ______________________", 0, 8, WIDTH, 18)]),
            page_footer(r)])
    return r


@sample(130)
def duplicates():
    r = Report("Duplicates", "Repeated values in a column: the customer and order of consecutive lines are "
               "printed once, the following equal values are hidden (Duplicates = hide) or the cells merged "
               "(merge).", ["Sales"])
    captions, cells = cols([("Company", f("Sales", "Company"), 220, {"Duplicates": "dmMerge", "Frame.Typ": "15",
                                                                      "Frame.Color": "12632256", "VAlign": "vaTop"}),
                            ("Order", f("Sales", "Order No"), 70, {"Duplicates": "dmHide", "HAlign": "haRight"}),
                            ("Part", f("Sales", "Description"), 260, {}), ("Qty", f("Sales", "Qty"), 60, NUMBER),
                            ("Amount", "[%s]" % AMOUNT, WIDTH - 610, MONEY)])
    r.page([title(r, "Order lines without repeated values"), columns_band(r, captions),
            r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales"), page_footer(r)])
    return r


@sample(131)
def text_processing():
    r = Report("Text object processing", "A text object whose value is worked out later than it is printed: "
               "each group header shows the group's total, and the title the number of all lines, both "
               "computed when the group or the report has finished.", ["Sales"])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales")
    name = data[1]["Name"]
    r.page([r.band("TvqxReportTitle", 56, [
        r.memo("Sales with totals at the top", 0, 0, WIDTH, 30, **{"Font.Height": "-24", "Font.Style": "1",
                                                                   "Font.Color": NAVY}),
        r.memo("Order lines in this report: [COUNT(%s)]" % name, 0, 32, WIDTH, 18,
               **{"Processing.ProcessAt": "paReportFinished"})]),
        columns_band(r, captions),
        r.band("TvqxGroupHeader", 24, [
            r.memo('[Sales."Company"]', 0, 2, WIDTH - 140, 20, **dict(BOLD, **{"Fill.BackColor": GROUP_FILL,
                                                                               "GapX": "4"})),
            r.memo(agg("SUM", AMOUNT, name), WIDTH - 140, 2, 140, 20,
                   **dict(MONEY, **BOLD, **{"Fill.BackColor": GROUP_FILL, "GapX": "4",
                                            "Processing.ProcessAt": "paGroupFinished"}))],
            Condition='Sales."Company"'),
        data, r.band("TvqxGroupFooter", 6, []), page_footer(r)])
    return r


@sample(136)
def preview_editors():
    r = Report("Preview editors", "A price list whose texts may be changed in the preview before printing: "
               "the report allows editing in the preview, and the descriptions and prices open an editor when "
               "double-clicked.", ["Parts"], extra={"PreviewOptions.AllowPreviewEdit": "True",
                                                    "PreviewOptions.AllowEdit": "True"})
    parts_table(r)
    captions, cells = cols([("Part no", '[Parts."PARTNO"]', 80, RIGHT),
                            ("Description (double-click to edit)", '[Parts."DESCRIPT"]', 400, {}),
                            ("List price", '[Parts."LISTPRICE"]', WIDTH - 480, MONEY)])
    r.page([title(r, "Price list to edit in the preview"), columns_band(r, captions),
            r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Parts"), page_footer(r)])
    return r


@sample(150)
def guidelines():
    r = Report("Guidelines", "A form laid out on the designer's guide lines: the page has vertical and horizontal "
               "guides, and every field sits on them, so labels and values line up. Open it with Design to see "
               "the guides.", ["Customers"])
    fields = [("Company", "Company"), ("Contact", "Contact"), ("Address", "Addr1"), ("City", "City"),
              ("Country", "Country"), ("Phone", "Phone"), ("Tax rate", "Tax Rate")]
    objects = []
    for i, (label, field) in enumerate(fields):
        objects.append(r.memo(label + ":", 0, i * 22, 150, 20, **BOLD))
        objects.append(r.memo(f("Customers", field), 150, i * 22, 400, 20, **{"Frame.Typ": "8",
                                                                              "Frame.Color": "12632256"}))
    r.page([title(r, "Customer cards"),
            r.band("TvqxMasterData", len(fields) * 22 + 20, objects, DataSetName="Customers"), page_footer(r)],
           **{"VGuides.Text": "0\n150\n550", "HGuides.Text": "40\n100"})
    return r


# ---- cross-tabs over the Cross data set: employees' salaries and working days by month ----------

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
CROSS_FONT = {"Font.Name": "Arial", "Font.Height": "-12"}
EMPLOYEE_YEAR = {1: "Year", 3: "Employee"}
CROSS_FRAME = {"Frame.Typ": "15", "Frame.Color": "10526880", "VAlign": "vaCenter", "GapX": "3", "GapY": "2"}


def cross_memo(text="", **props):
    """A template text object of a cross-tab, as the object stores it in its Memos value."""
    attrs = dict(CROSS_FONT, **CROSS_FRAME)
    attrs.update(props)
    attrs["Text"] = text
    return element("TvqxMemoView", attrs, [], 0)


def header_memo(text="", fill=CAPTION_FILL, **props):
    return cross_memo(text, **dict({"HAlign": "haCenter", "AllowExpressions": "False", "Fill.BackColor": fill,
                                    "Font.Style": "1"}, **props))


def total_memo(text, fill=TOTAL_FILL, **props):
    return cross_memo(text, **dict({"HAlign": "haCenter", "Fill.BackColor": fill, "Font.Style": "1"}, **props))


def cross_memos(rows, columns, cells=(), functions=(1,), row_sort=None, column_sort=None, row_memos=None,
                column_memos=None, row_totals=None, column_totals=None, captions=None, cell_headers=None):
    """The Memos value: the look of every cell (one per cell level and row and column kind, the
    data cells first, then the totals), the captions, and the functions and sort orders."""
    if len(cells) == 0:
        cells = [cross_memo(**MONEY)]
    kinds = (max(rows, 0) + 1) * (max(columns, 0) + 1)
    cell_list = []
    for kind in range(kinds):
        for level in range(len(functions)):
            cell = cells[level % len(cells)]
            # the total rows and columns print their sums bold on a light fill
            if kind > 0 and "Fill.BackColor" not in cell:
                cell = cell.replace("<TvqxMemoView ", '<TvqxMemoView Font.Style="1" Fill.BackColor="%s" '
                                    % GROUP_FILL, 1)
            cell_list.append(cell)
    sections = [("cellmemos", cell_list),
                ("cellheadermemos", cell_headers or [header_memo() for _ in range((max(rows, columns) + 1) *
                                                                                  len(functions))]),
                ("columnmemos", column_memos or [header_memo() for _ in range(max(columns, 1))]),
                ("columntotalmemos", column_totals or [total_memo("Grand Total" if i == 0 else "Total")
                                                       for i in range(max(columns, 1))]),
                # the corner: 0 beside the title, 1 the title over the columns, 3 + i over row level i
                ("cornermemos", [header_memo((captions or {}).get(i, "")) for i in range(rows + 3)]),
                ("rowmemos", row_memos or [header_memo(HAlign="haLeft", **{"Fill.BackColor": "16777215",
                                                                           "Font.Style": "0"})
                                           for _ in range(max(rows, 1))]),
                ("rowtotalmemos", row_totals or [total_memo("Grand Total" if i == 0 else "Total", HAlign="haLeft")
                                                 for i in range(max(rows, 1))])]
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<cross>"]
    for name, memos in sections:
        out.append("<%s>%s</%s>" % (name, "".join(memos), name))
    numbers = [("cellfunctions", functions), ("columnsort", column_sort or [0] * columns),
               ("rowsort", row_sort or [0] * rows)]
    for name, values in numbers:
        out.append("<%s>%s</%s>" % (name, "".join("<item %d/>" % v for v in values), name))
    out.append("</cross>")
    return "".join(out)


def prop_data(name, text):
    """An object's stored extra value: a property stream of one string, written as hex digits."""
    data, raw = bytes([len(name)]) + name.encode(), text.encode("utf-8")
    data += (bytes([6, len(raw)]) if len(raw) <= 255 else bytes([12]) + len(raw).to_bytes(4, "little")) + raw
    return data.hex().upper()


def cross_report(name, description, heading, subtitle, cross, landscape=False, script=None, datasets=("Cross",)):
    """One cross-tab under a title, in a band printed once; the cross-tab sizes itself."""
    r = Report(name, description, list(datasets), double_pass=True, script=script)
    cls, attrs = cross
    attrs = dict({"Name": "Cross1", "Left": 0, "Top": 0, "Width": 200, "Height": 40}, **attrs)
    if cls == "TvqxDBCrossView":
        attrs.setdefault("DataSetName", "Cross")
    attrs["PropData"] = prop_data("Memos", attrs.pop("Memos"))  # read after the level counts
    page = {"PaperWidth": 297, "PaperHeight": 210, "Orientation": "poLandscape"} if landscape else {}
    width = 1047.56 if landscape else WIDTH
    bands = [title(r, heading, subtitle), r.band("TvqxMasterData", 44, [(cls, attrs, [])], RowCount="1",
                                                   Width=width)]
    footer = page_footer(r)
    if landscape:
        bands[0][1]["Width"] = width
        footer[1]["Width"] = width
        footer[2][1][1]["Width"] = width - 400
    r.page(bands + [footer], **page)
    return r


def db_cross(rows, columns, cells, **props):
    """A cross-tab over the Cross data set: rows, columns and cells are field names or expressions."""
    attrs = {"MinWidth": 64, "RowLevels": len(rows), "ColumnLevels": len(columns), "CellLevels": len(cells),
             "RowFields.Text": "\n".join(rows), "ColumnFields.Text": "\n".join(columns),
             "CellFields.Text": "\n".join(cells)}
    attrs.update(props)
    return "TvqxDBCrossView", attrs


@sample(61)
def cross_no_rows():
    return cross_report("No rows", "A cross-tab without row levels: the salaries paid in each year side by side "
                        "in one line, with their grand total.", "Salaries by year", "Columns only",
                        db_cross([], ["Year"], ["Salary"], Memos=cross_memos(0, 1, captions={1: "Year"})))


@sample(62)
def cross_no_columns():
    return cross_report("No columns", "A cross-tab without column levels: one line per employee with the sum of "
                        "the salaries of all three years, and the grand total below.", "Salaries by employee",
                        "Rows only",
                        db_cross(["Name"], [], ["Salary"], Memos=cross_memos(1, 0, captions={3: "Employee"})))


@sample(63)
def cross_one_row_one_column():
    return cross_report("One row, one column", "The basic cross-tab: employees down the side, years across the "
                        "top, the sum of the salaries where they meet, and the totals of each row and column.",
                        "Salaries by employee and year", "One row level, one column level",
                        db_cross(["Name"], ["Year"], ["Salary"], Memos=cross_memos(1, 1, captions=EMPLOYEE_YEAR)))


@sample(65)
def cross_two_rows():
    return cross_report("Two rows, one column", "Two row levels: each employee's years, with the months across "
                        "the top. Every employee ends with a subtotal of the three years.",
                        "Salaries by employee, year and month", "Two row levels, one column level",
                        db_cross(["Name", "Year"], ["Month"], ["Salary"],
                                 Memos=cross_memos(2, 1, cells=[cross_memo(**NUMBER)],
                                                   captions={1: "Month", 3: "Employee", 4: "Year"})),
                        landscape=True)


@sample(66)
def cross_two_columns():
    return cross_report("Two columns, one row", "Two column levels: years, and the months of each year, across "
                        "the top. The table is wider than the page, so it goes on over the next pages, each "
                        "repeating the employees' names.", "Salaries by employee, year and month",
                        "Two column levels, one row level",
                        db_cross(["Name"], ["Year", "Month"], ["Salary"],
                                 Memos=cross_memos(1, 2, cells=[cross_memo(**NUMBER)],
                                                   captions={1: "Year and month", 3: "Employee"})),
                        landscape=True)


@sample(67)
def cross_two_cells():
    return cross_report("Two cell values", "Two values in every cell: the salary paid and the days worked by each "
                        "employee in each year, both summed into the totals.", "Salaries and days worked",
                        "Two cell levels",
                        db_cross(["Name"], ["Year"], ["Salary", "Days"],
                                 Memos=cross_memos(1, 1, cells=[cross_memo(**MONEY), cross_memo(**NUMBER)],
                                                   functions=(1, 1), captions=EMPLOYEE_YEAR)))


@sample(68)
def cross_highlight():
    cell = cross_memo(**dict(MONEY, **{"Highlight.Condition": "Value > 40000", "Highlight.Font.Name": "Arial",
                                       "Highlight.Font.Height": "-12", "Highlight.Font.Color": "32768",
                                       "Highlight.Fill.BackColor": "13434828"}))
    return cross_report("Highlight", "Cells that stand out: a year's salary above 40,000 is printed bold in green "
                        "on a light green ground, by a highlight condition of the cell's text object.",
                        "Salaries above 40,000 highlighted", "A highlight on the cells",
                        db_cross(["Name"], ["Year"], ["Salary"],
                                 Memos=cross_memos(1, 1, cells=[cell], captions=EMPLOYEE_YEAR), ShowRowTotal="False",
                                 ShowColumnTotal="False"))


@sample(69)
def cross_alternate_rows():
    script = ("procedure Cross1OnPrintCell(Memo: TvqxMemoView; RowIndex, ColumnIndex, CellIndex: Integer;\n"
              "  RowValues, ColumnValues, Value: Variant);\n"
              "begin\n"
              "  if RowIndex mod 2 = 1 then\n"
              "    Memo.Color := 16247773;\n"
              "end;\n\nbegin\nend.")
    return cross_report("Alternate color each row", "Every other line of the table on a coloured ground, so the "
                        "eye follows a row across: the cross-tab's OnPrintCell event sets the colour of each cell "
                        "from its row index.", "Salaries by employee and year", "Rows in alternating colours",
                        db_cross(["Name"], ["Year"], ["Salary"], Memos=cross_memos(1, 1, captions=EMPLOYEE_YEAR),
                                 ShowRowTotal="False",
                                 OnPrintCell="Cross1OnPrintCell"), script=script)


@sample(60)
def cross_from_script():
    script = ("procedure Cross1OnBeforePrint(Sender: TvqxComponent);\n"
              "var\n"
              "  Regions, Products: array of String;\n"
              "  r, p, q: Integer;\n"
              "begin\n"
              "  Regions := ['North', 'South', 'East', 'West'];\n"
              "  Products := ['Tents', 'Boots', 'Lamps'];\n"
              "  for r := 0 to 3 do\n"
              "    for p := 0 to 2 do\n"
              "      for q := 1 to 4 do\n"
              "        Cross1.AddValue([Regions[r], Products[p]], ['Q' + IntToStr(q)],\n"
              "          [100 + (r + 1) * 20 + (p + 1) * 15 * q]);\n"
              "end;\n\nbegin\nend.")
    return cross_report("Cross from non-DB data", "A cross-tab that reads no data set: the report's script adds "
                        "every value itself with AddValue in the cross-tab's OnBeforePrint event, here the units "
                        "sold per region, product and quarter.", "Units sold by region and quarter",
                        "Values added by the script",
                        ("TvqxCrossView", {"RowLevels": 2, "ColumnLevels": 1, "CellLevels": 1,
                                           "OnBeforePrint": "Cross1OnBeforePrint",
                                           "Memos": cross_memos(2, 1, cells=[cross_memo(**NUMBER)], captions={
                                               1: "Quarter", 3: "Region", 4: "Product"})}),
                        script=script, datasets=())


@sample(22)
def barcodes():
    r = Report("Barcode", "Shelf labels for the parts catalogue, three to a row: each label has the part's name "
               "and price, an EAN-13 code made from the part number (its check digit computed by the barcode "
               "object), a Code 128 code of the part number and a QR code with the part's details.", ["Parts"])
    parts_table(r)
    cw = WIDTH / 3
    number = "FormatFloat('00000000', <Parts.\"PARTNO\">)"
    r.page([title(r, "Shelf labels", "Barcodes made from the parts table"),
            r.band("TvqxMasterData", 170, [
                r.obj("TvqxShapeView", "Shape", 4, 4, cw - 8, 162, Shape="skRoundRectangle",
                      **{"Frame.Color": "12632256"}),
                r.memo('[Parts."DESCRIPT"]', 12, 10, cw - 24, 18, **dict(BOLD, **{"Font.Color": NAVY})),
                r.memo('Part [Parts."PARTNO"]', 12, 28, 110, 16, **{"Font.Height": "-11", "Font.Color": "8421504"}),
                r.memo('[Parts."LISTPRICE"]', cw - 112, 28, 100, 16, **dict(MONEY, **BOLD)),
                r.obj("TvqxBarCodeView", "BarCode", 12, 50, 120, 60, BarType="bcCodeEAN13", CalcCheckSum="True",
                      Expression="'4006' + %s" % number, **{"Font.Name": "Arial", "Font.Height": "-11"}),
                r.obj("TvqxBarcode2DView", "Barcode2D", cw - 84, 50, 70, 70, BarType="bcCodeQR", ShowText="False",
                      Zoom="0.5",
                      Expression="'Part ' + %s + ': ' + <Parts.\"DESCRIPT\">" % number),
                r.obj("TvqxBarCodeView", "BarCode", 12, 120, 160, 40, BarType="bcCode128",
                      Expression="'P-' + %s" % number, **{"Font.Name": "Arial", "Font.Height": "-11"})],
                DataSetName="Parts", Columns=3, ColumnWidth=cw, ColumnGap=0),
            page_footer(r)])
    return r


LEFT_TOP, LEFT_TOP_BOTTOM, LEFT_BOTTOM = 3, 11, 9  # anchor sets: left 1, top 2, right 4, bottom 8


@sample(16)
def anchors():
    r = Report("Anchors", "Objects anchored to the edges of a band that grows: each fish's notes make its band "
               "as tall as they need; the coloured bar on the left is anchored to the top and the bottom, so it "
               "grows with the band, and the line and the length at the foot are anchored to the bottom, so they "
               "stay at the band's lower edge.", ["Bio"])
    r.page([title(r, "Fish notes", "Anchors keep the bar, the line and the length at the band's edges"),
            r.band("TvqxMasterData", 62, [
                r.obj("TvqxShapeView", "Shape", 0, 4, 8, 54, Anchors=LEFT_TOP_BOTTOM,
                      **{"Fill.BackColor": "12615680", "Frame.Typ": "0"}),
                r.memo(f("Bio", "Common name"), 18, 4, 300, 20, **dict(BOLD, **{"Font.Height": "-15",
                                                                                "Font.Color": NAVY})),
                r.memo('[Bio."Species Name"]', 318, 4, WIDTH - 318, 20, **{"Font.Style": "2"}),
                r.memo(f("Bio", "Notes"), 18, 26, 450, 16, StretchMode="smActualHeight", **{"VAlign": "vaTop"}),
                r.memo('Length: [Bio."Length (cm)"] cm', 480, 40, WIDTH - 480, 18, Anchors=LEFT_BOTTOM,
                       ShiftMode="smDontShift", **dict(RIGHT, **{"Font.Color": "8421504"})),
                r.obj("TvqxLineView", "Line", 18, 61, WIDTH - 18, 0, Anchors=LEFT_BOTTOM, ShiftMode="smDontShift",
                      **{"Frame.Color": "12632256"})],
                DataSetName="Bio", Stretched="True"),
            page_footer(r)])
    return r


@sample(106)
def detail_page():
    r = Report("Detail report page", "A customer list whose names open the customer's orders in a new tab of the "
               "preview: each name links to the template's second page, which is not printed with the list; "
               "the link puts the customer's number into the variable CustNo, and that page prints only the "
               "order lines of that customer.", ["Customers", "Sales"], variables=[("CustNo", "0")])
    link = {"Font.Color": "16711680", "Font.Style": "4", "Cursor": "-21", "Hyperlink.Kind": "hkDetailPage",
            "Hyperlink.DetailPage": "Page2", "Hyperlink.ReportVariable": "CustNo",
            "Hyperlink.Expression": '<Customers."Cust No">', "Hyperlink.TabCaption": "Orders"}
    captions, cells = cols([("No", f("Customers", "Cust No"), 60, RIGHT),
                            ("Company (click to see the orders)", f("Customers", "Company"), 300, link),
                            ("City", f("Customers", "City"), 150, {}),
                            ("Country", f("Customers", "Country"), WIDTH - 510, {})])
    r.page([title(r, "Customers", "Click a company in the preview"), columns_band(r, captions),
            r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Customers"), page_footer(r)])
    captions, cells = sales_columns()
    data = r.band("TvqxMasterData", 18, row(r, cells), DataSetName="Sales",
                  Filter='<Sales."Cust No"> = <CustNo>')
    r.page([r.band("TvqxReportTitle", 36, [r.memo('Orders of customer [CustNo]', 0, 0, WIDTH, 30, **{
        "Font.Height": "-24", "Font.Style": "1", "Font.Color": NAVY})]),
            columns_band(r, captions), data,
            total_line(r, "Total", agg("SUM", AMOUNT, data[1]["Name"]), "TvqxReportSummary"), page_footer(r)],
           Visible="False")
    return r


@sample(71)
def cross_calendar():
    script = ("procedure Cross1OnBeforePrint(Sender: TvqxComponent);\n"
              "var\n"
              "  Months: array of String;\n"
              "  d, first: TDateTime;\n"
              "  y, m, day: Word;\n"
              "  weekday, offset: Integer;\n"
              "begin\n"
              "  Months := ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',\n"
              "    'September', 'October', 'November', 'December'];\n"
              "  first := EncodeDate(2027, 1, 1);\n"
              "  { Monday is 0, Sunday 6 }\n"
              "  offset := (DayOfWeek(first) + 5) mod 7;\n"
              "  d := first;\n"
              "  while d < EncodeDate(2028, 1, 1) do\n"
              "  begin\n"
              "    DecodeDate(d, y, m, day);\n"
              "    weekday := (DayOfWeek(d) + 5) mod 7;\n"
              "    Cross1.AddValue([Months[m - 1], Trunc(d - first + offset) div 7 + 1], [weekday], [day]);\n"
              "    d := d + 1;\n"
              "  end;\n"
              "end;\n\n"
              "procedure Cross1OnPrintColumnHeader(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant);\n"
              "var\n"
              "  Days: array of String;\n"
              "begin\n"
              "  Days := ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];\n"
              "  { the weekday columns; the title above them keeps its text }\n"
              "  if Length(VarToStr(Value)) = 1 then\n"
              "    Memo.Text := Days[StrToInt(VarToStr(Value))];\n"
              "end;\n\n"
              "procedure Cross1OnPrintCell(Memo: TvqxMemoView; RowIndex, ColumnIndex, CellIndex: Integer;\n"
              "  RowValues, ColumnValues, Value: Variant);\n"
              "begin\n"
              "  { a day that is not in this week of the month }\n"
              "  if Trim(Memo.Text) = '0' then\n"
              "    Memo.Text := '';\n"
              "  if ColumnIndex >= 5 then\n"
              "    Memo.Color := 14541055;\n"
              "end;\n\nbegin\nend.")
    # no totals: a hidden total memo hides the totals of its level
    memos = cross_memos(2, 1, cells=[cross_memo(HAlign="haCenter")], functions=(0,), row_sort=[2, 0],
                        row_totals=[total_memo("", Visible="False") for _ in range(2)],
                        captions={1: "2027", 3: "Month", 4: "Week"})
    return cross_report("Calendar", "The calendar of 2027 as a cross-tab filled by the script: months and weeks "
                        "of the year down the side, the days of the week across, the day of the month in each "
                        "cell. The months keep the order the script added them in; the script's events name the "
                        "weekdays, leave the cells of other months empty and colour the weekend.",
                        "Calendar 2027", "A cross-tab of dates",
                        ("TvqxCrossView", {"RowLevels": 2, "ColumnLevels": 1, "CellLevels": 1, "MinWidth": 50,
                                           "ShowRowTotal": "False", "ShowColumnTotal": "False",
                                           "OnBeforePrint": "Cross1OnBeforePrint",
                                           "OnPrintColumnHeader": "Cross1OnPrintColumnHeader",
                                           "OnPrintCell": "Cross1OnPrintCell", "Memos": memos}),
                        script=script, datasets=())


QUARTER = "'Q' + IntToStr((<Cross.\"Month\"> + 2) div 3)"


@sample(73)
def cross_expressions():
    first_name = "Copy(<Cross.\"Name\">, 1, Pos(' ', <Cross.\"Name\">) - 1)"
    return cross_report("Expressions in the cross", "Rows, columns and cells computed from the data rather than "
                        "read from a field: the quarter is worked out from the month, the column shows the first "
                        "name only, and each cell is the average pay per working day (salary divided by days, "
                        "averaged over the quarter's months).", "Pay per working day",
                        "Rows, columns and cells from expressions",
                        db_cross(["Year", QUARTER], [first_name], ["<Cross.\"Salary\"> / <Cross.\"Days\">"],
                                 Memos=cross_memos(2, 1, functions=(4,),
                                                   captions={1: "Employee", 3: "Year", 4: "Quarter"})))


@sample(64)
def cross_objects_inside():
    # the cell prints the year's sum; a text object inside it the average month, a line under both
    inside = [element("TvqxMemoView", dict(CROSS_FONT, **{
        "Name": "Cross1Average", "Left": 0, "Top": 18, "Width": 90, "Height": 14, "HAlign": "haRight",
        "Font.Height": "-10", "Font.Color": "8421504", "GapX": "3",
        "Text": "[FormatFloat('#,##0', Value / 12)] a month"}),
        [], 0), element("TvqxLineView", {"Name": "Cross1Line", "Left": 6, "Top": 33, "Width": 78, "Height": 0,
                                          "Frame.Color": "12615680"}, [], 0)]
    cell = element("TvqxMemoView", dict(CROSS_FONT, **dict(CROSS_FRAME, **dict(MONEY, **{
        "Left": 0, "Top": 0, "Width": 90, "Height": 36, "VAlign": "vaTop", "Text": ""}))), inside, 0)
    return cross_report("Objects inside the cross", "A cell can hold other objects: each cell of this table "
                        "holds a small text object, which prints the average month of the year's salary from the "
                        "cell's value, and a line under it.", "Salaries with their average month",
                        "Objects inside the cells",
                        db_cross(["Name"], ["Year"], ["Salary"], MinWidth=90, DefHeight=36, ShowRowTotal="False",
                                 ShowColumnTotal="False", Memos=cross_memos(1, 1, cells=[cell],
                                                                            captions=EMPLOYEE_YEAR)))


@sample(101)
def cross_features():
    totals = [total_memo("Grand Total", HAlign="haLeft"), total_memo("Total [VALUE]", HAlign="haLeft")]
    return cross_report("Cross-tab features", "Several cross-tab options at work: the years sorted newest first, "
                        "each year's subtotal captioned with its year, two values in each cell (the salaries and the "
                        "days worked) with captions naming them, quarters computed from the months, column "
                        "captions that repeat on every page and rows of one year kept together.",
                        "Salaries by year, employee and quarter", "Sorting, subtotal captions, two values per cell",
                        db_cross(["Year", "Name"], [QUARTER], ["Salary", "Days"], KeepRowsTogether="True",
                                 Memos=cross_memos(2, 1, cells=[cross_memo(**MONEY), cross_memo(**NUMBER)],
                                                   functions=(1, 1), row_sort=[1, 0], row_totals=totals,
                                                   cell_headers=[header_memo(t, HAlign="haLeft") for t in
                                                                 ["Salaries", "Days worked"] * 3],
                                                   captions={1: "Quarter", 3: "Year", 4: "Employee"})),
                        landscape=True)


@sample(70)
def cross_old_style():
    script = ("procedure TitleOnBeforePrint(Sender: TvqxComponent);\n"
              "begin\n"
              "  { every pass of the report gathers the values anew }\n"
              "  Cross1.BeginMatrix;\n"
              "end;\n\n"
              "procedure RowsOnAfterPrint(Sender: TvqxComponent);\n"
              "begin\n"
              "  Cross1.AddValue([<Cross.\"Name\">], [<Cross.\"Year\">], [<Cross.\"Salary\">]);\n"
              "end;\n\n"
              "begin\n"
              "  { the values gathered by the data band are kept when the cross-tab prints }\n"
              "  Cross1.ClearBeforePrint := False;\n"
              "end.")
    r = Report("Old style crosstab", "A cross-tab filled the older way: an empty data band runs through the "
               "Cross table and its OnAfterPrint event adds each row to the cross-tab with AddValue; the "
               "cross-tab in the report summary then prints what was gathered.", ["Cross"], script=script)
    heading = title(r, "Salaries by employee and year", "Gathered by a data band, printed in the summary")
    heading[1]["OnBeforePrint"] = "TitleOnBeforePrint"
    cross = ("TvqxCrossView", {"Name": "Cross1", "Left": 0, "Top": 0, "Width": 200, "Height": 40, "MinWidth": 64,
                               "RowLevels": 1, "ColumnLevels": 1, "CellLevels": 1,
                               "PropData": prop_data("Memos", cross_memos(1, 1, captions=EMPLOYEE_YEAR))}, [])
    r.page([heading, r.band("TvqxMasterData", 0, [], DataSetName="Cross", OnAfterPrint="RowsOnAfterPrint"),
            r.band("TvqxReportSummary", 44, [cross]), page_footer(r)])
    return r


# ---- tables ---------------------------------------------------------------------------------------

def table(r, left, top, widths, rows, heights=None, column_props=None, row_props=None, **props):
    """A table object: `widths` of its columns, `rows` as lists of cells, each a text or a
    (text, props) pair; the counts follow from the children."""
    heights = heights or [18] * len(rows)
    attrs = {"Name": r.names("TableObject"), "Left": left, "Top": top}
    attrs.update(props)
    children = []
    for i, width in enumerate(widths):
        cattrs = {"Name": r.names("TableColumn"), "Width": width}
        cattrs.update((column_props or {}).get(i, {}))
        children.append(("TvqxTableColumn", cattrs, []))
    for y, cells in enumerate(rows):
        rattrs = {"Name": r.names("TableRow"), "Height": heights[y]}
        rattrs.update((row_props or {}).get(y, {}))
        kids = []
        for cell in cells:
            text, extra = cell if isinstance(cell, tuple) else (cell, {})
            cell_attrs = {"Name": r.names("TableCell"), "Font.Name": "Arial", "Font.Height": "-13", "GapX": "4",
                          "VAlign": "vaCenter", "Frame.Typ": "15"}
            cell_attrs.update(extra)
            cell_attrs["Text"] = text
            kids.append(("TvqxTableCell", cell_attrs, []))
        children.append(("TvqxTableRow", rattrs, kids))
    return ("TvqxTableObject", attrs, children)


HEAD = dict(BOLD, **{"Fill.BackColor": CAPTION_FILL})


@sample(134)
def table_object():
    r = Report("Table object", "A table laid out like one in a word processor: fixed columns and rows of text "
               "cells, a caption cell merged across all columns, a row caption merged down two rows, and cells "
               "that compute their text.", double_pass=False)
    rows = [[("Quarterly figures", dict(HEAD, ColSpan=4, HAlign="haCenter")), "", "", ""],
            [("Region", HEAD), ("Q1", HEAD), ("Q2", HEAD), ("Total", HEAD)],
            [("North", dict(RowSpan=2)), "120", "135", ("[120 + 135]", RIGHT)],
            ["", "80", "95", ("[80 + 95]", RIGHT)],
            ["South", "60", "70", ("[60 + 70]", RIGHT)]]
    r.page([title(r, "A table with merged cells"),
            r.band("TvqxMasterData", 100, [table(r, 0, 0, [200, 120, 120, 120], rows)], RowCount=1),
            page_footer(r)])
    return r


@sample(138)
def table_autosize():
    r = Report("Table object AutoSize", "Rows and columns that size themselves to their contents: the middle "
               "column widens to its longest text up to its limit, and the rows grow with the lines of their "
               "cells.", double_pass=False)
    rows = [[("Item", HEAD), ("Description", HEAD), ("Note", HEAD)],
            ["1", "A short one", "fits"],
            ["2", "A description long enough to widen its column", "one\ntwo\nthree lines"],
            ["3", "Medium text here", "still\ngrowing\ndown\nfour"]]
    r.page([title(r, "Rows and columns that fit their text"),
            r.band("TvqxMasterData", 80, [table(r, 0, 0, [60, 120, 150], rows, column_props={1: {
                "AutoSize": "True", "MaxWidth": "400"}}, row_props={y: {"AutoSize": "True"} for y in range(4)},
                StretchMode="smActualHeight")], RowCount=1, Stretched="True"),
            page_footer(r)])
    return r


@sample(139)
def table_split():
    r = Report("Table object split", "A table taller than a page: it is printed row by row, and what does not "
               "fit continues on the next page.", double_pass=False)
    rows = [[("No", HEAD), ("Square", HEAD), ("Cube", HEAD)]]
    rows += [[str(i), str(i * i), str(i * i * i)] for i in range(1, 81)]
    r.page([title(r, "Numbers, their squares and cubes"),
            r.band("TvqxMasterData", 40, [table(r, 0, 0, [100, 150, 200], rows, StretchMode="smActualHeight")],
                   RowCount=1, Stretched="True", AllowSplit="True"),
            page_footer(r)])
    return r


@sample(141)
def table_from_code():
    script = ("procedure Build(Sender: TvqxComponent);\n"
              "var x, y: Integer;\n"
              "begin\n"
              "  MultTable.RowCount := 0;\n"
              "  MultTable.ColumnCount := 0;\n"
              "  for x := 0 to 9 do MultTable.CreateNewColumn(x);\n"
              "  for y := 0 to 9 do MultTable.CreateNewRow(y);\n"
              "  for y := 0 to 9 do\n"
              "    for x := 0 to 9 do\n"
              "      MultTable.Cells(x, y).Text := IntToStr((x + 1) * (y + 1));\n"
              "  MultTable.UpdateBounds;\n"
              "end;\n"
              "\n"
              "begin\n"
              "end.")
    r = Report("Table from code", "A table built by the report's script just before it prints: ten columns and "
               "ten rows of a multiplication table.", double_pass=False, script=script)
    built = ("TvqxTableObject", {"Name": "MultTable", "Left": 0, "Top": 0}, [])
    r.page([title(r, "A multiplication table made by the script"),
            r.band("TvqxMasterData", 200, [built], RowCount=1, OnBeforePrint="Build"), page_footer(r)])
    return r


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                   "demo", "data")
    os.makedirs(folder, exist_ok=True)
    for number, make in sorted(SAMPLES.items()):
        with open(os.path.join(folder, "%d.vq3" % number), "w", encoding="utf-8", newline="\n") as out:
            out.write(make().xml())


if __name__ == "__main__":
    main()
