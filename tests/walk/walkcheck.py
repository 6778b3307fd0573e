"""What the walk types, and the checks of the files the program leaves behind.

The record layout is written out here on its own, from the file format, so
that the checks do not lean on the program's own record code.
"""

import html.parser
import os
import subprocess


class CheckFailure(Exception):
    pass


# The stamp record: 32 length-prefixed Windows-1252 fields (name, capacity).
FIELDS = [
    ("Descrizione", 120), ("Valore", 30), ("Nazione", 50), ("Anno", 20), ("Stamperia", 50),
    ("Periodo", 50), ("Tiratura", 50), ("Tipologia", 50), ("Carta", 50), ("Quotazione", 50),
    ("Vignetta", 120), ("Bozzettista", 50), ("Catalogo", 50), ("Luogo", 50), ("Colori", 50),
    ("Dentellatura", 50), ("Possessore", 120), ("Serie", 120), ("Timbro", 120), ("Conservazione", 50),
    ("Rarita", 50), ("Forma", 50), ("Dimensioni", 50), ("Centratura", 50), ("Note", 250),
    ("Mancolista", 2), ("File01", 250), ("File02", 250), ("File03", 250), ("Desc01", 250),
    ("Desc02", 250), ("Desc03", 250),
]
RECORD_SIZE = 3284
TEXT_FIELDS = 25


def _offsets():
    offsets, at = {}, 0
    for name, capacity in FIELDS:
        offsets[name] = (at, capacity)
        at += capacity + 1
    assert at == RECORD_SIZE
    return offsets


OFFSETS = _offsets()


class Card:
    def __init__(self, attachment_description="", **texts):
        unknown = set(texts) - {name for name, _ in FIELDS[:TEXT_FIELDS]}
        assert not unknown, unknown
        # The 25 texts in record order, which is also the Enter chain's order.
        self.fields = [texts.get(name, "") for name, _ in FIELDS[:TEXT_FIELDS]]
        self.attachment_description = attachment_description

    def text(self, name):
        return self.fields[[n for n, _ in FIELDS].index(name)]


CARDS = [
    Card(Descrizione="Basilica di San Pietro", Valore="2,50 €", Nazione="Città del Vaticano", Anno="1933",
         Stamperia="Officina Carte Valori", Tipologia="Francobollo commemorativo", Quotazione="[50] €",
         Vignetta="Cupola e colonnato", Colori="Bruno seppia", Possessore="Niccolò Tommaseo",
         Rarita="Rarità comune", Note="Dentellatura 14° perfetta; è un esemplare ottimo"),
    Card(Descrizione="Lupa capitolina", Valore="0,60 L.", Nazione="Italia", Anno="1959",
         Carta="Fosforizzata", Serie="Olimpiadi di Roma", Timbro="Annullo di Roma",
         attachment_description="Perizia di autenticità firmata"),
]


def check(condition, what):
    if not condition:
        raise CheckFailure(what)


def field_bytes(record, name):
    offset, capacity = OFFSETS[name]
    length = record[offset]
    check(length <= capacity, f"{name}: length byte {length} over the capacity {capacity}")
    return record[offset + 1:offset + 1 + length]


def expected_fields(card, attachment):
    expected = {name: card.fields[i] for i, (name, _) in enumerate(FIELDS[:TEXT_FIELDS])}
    expected.update(Mancolista="No", File01="", File02="", File03="", Desc01="", Desc02="", Desc03="")
    if card.attachment_description:
        expected.update(File01=attachment, Desc01=card.attachment_description)
    return expected


def check_catalog(path, attachment):
    data = open(path, "rb").read()
    check(len(data) % RECORD_SIZE == 0, f"catalog file size {len(data)} is not a multiple of {RECORD_SIZE}")
    check(len(data) == len(CARDS) * RECORD_SIZE, f"catalog file holds {len(data) // RECORD_SIZE} records")
    for number, card in enumerate(CARDS, 1):
        record = data[(number - 1) * RECORD_SIZE:number * RECORD_SIZE]
        for name, text in expected_fields(card, attachment).items():
            stored = field_bytes(record, name)
            check(stored == text.encode("cp1252"),
                  f"record {number}, {name}: {stored!r}, expected {text.encode('cp1252')!r}")


def check_same_file(copy, original, what):
    check(os.path.isfile(copy), f"{what}: {copy} is missing")
    check(open(copy, "rb").read() == open(original, "rb").read(), f"{what}: {copy} differs from {original}")


def check_password(tool, folder, password):
    stored = subprocess.run([tool, os.path.join(folder, "unins000.dll")], capture_output=True, check=True,
                            timeout=30).stdout.decode("utf-8")
    check(stored == password.upper(), f"the password file holds {stored!r}, expected {password.upper()!r}")


def check_pdf(pdf, catalog):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True, check=True,
                          timeout=60).stdout.decode("utf-8")
    shown = CARDS[0]
    for wanted in [catalog] + [t for t in shown.fields if t]:
        check(wanted in text, f"the printed card lacks {wanted!r}")
    # The search opened card 1 over card 2, which must not be on the page.
    check(CARDS[1].text("Descrizione") not in text, "the printed card shows card 2, not the card found")


class _Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.rows, self._cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "td":
            self.rows[-1].append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def check_export(path):
    data = open(path, "rb").read()
    check(b"\n" not in data and b"\r" not in data, "the export file has a line break")
    check(b"charset=windows-1252" in data, "the export file does not declare windows-1252")
    table = _Table()
    table.feed(data.decode("cp1252"))
    check(len(table.rows) == 1 + len(CARDS), f"the export file has {len(table.rows)} rows")
    check(table.rows[0][0] == "Descrizione francobollo" and table.rows[0][-1] == "Mancolista",
          f"the export file's header row: {table.rows[0]}")
    for number, card in enumerate(CARDS, 1):
        check(table.rows[number] == card.fields + ["No"],
              f"export row {number}: {table.rows[number]}, expected {card.fields + ['No']}")


def check_all(folder, catalog, files, password, password_tool):
    attachment = os.path.basename(files["attachment"])
    check_catalog(os.path.join(folder, catalog + ".fil"), attachment)
    check_same_file(os.path.join(folder, "Documenti_Allegati", attachment), files["attachment"], "attachment")
    check_same_file(os.path.join(folder, "Foto_Francobolli", catalog + "_Foto_1.jpg"), files["photo"],
                    "card 1's photo")
    check_password(password_tool, folder, password)
    check_pdf(files["pdf"], catalog)
    check_export(os.path.join(folder, "Archivio_Francobolli.xls"))
