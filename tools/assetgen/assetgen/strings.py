"""The localization table: a property list mapping each English sentence to 55 translations."""
from xml.sax.saxutils import escape

LANGUAGES = 55
ENGLISH = 13


def table(entry):
    """{key: [55 strings]} from {key: {index: text}}; English wherever no translation is given."""
    out = {}
    for key, tr in entry['strings'].items():
        english = tr.get(str(ENGLISH), key)
        row = [english] * LANGUAGES
        for idx, txt in tr.items():
            i = int(idx)
            if not 0 <= i < LANGUAGES:
                raise ValueError('string "%s": language index %d out of range' % (key, i))
            row[i] = txt
        out[key] = row
    return out


def plist_xml(tab):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in sorted(tab):
        lines.append('\t<key>%s</key>' % escape(key))
        lines.append('\t<array>')
        for s in tab[key]:
            lines.append('\t\t<string>%s</string>' % escape(s))
        lines.append('\t</array>')
    lines += ['</dict>', '</plist>', '']
    return '\n'.join(lines)


def write(entry, path):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(plist_xml(table(entry)))
    return [path]
