"""Complex-script text (Arabic, Devanagari) shaped with HarfBuzz through ctypes, so that cairo can
draw the glyphs joined and ordered as a reader expects. Used only where such text is drawn."""
import ctypes
import ctypes.util
import os
import subprocess


class _GlyphInfo(ctypes.Structure):
    _fields_ = [('codepoint', ctypes.c_uint32), ('mask', ctypes.c_uint32), ('cluster', ctypes.c_uint32),
                ('var1', ctypes.c_uint32), ('var2', ctypes.c_uint32)]


class _GlyphPos(ctypes.Structure):
    _fields_ = [('x_advance', ctypes.c_int32), ('y_advance', ctypes.c_int32), ('x_offset', ctypes.c_int32),
                ('y_offset', ctypes.c_int32), ('var', ctypes.c_uint32)]


_hb = None
_fonts = {}


def _lib():
    global _hb
    if _hb is None:
        name = ctypes.util.find_library('harfbuzz') or 'libharfbuzz.so.0'
        hb = ctypes.CDLL(name)
        hb.hb_blob_create_from_file.restype = ctypes.c_void_p
        hb.hb_blob_create_from_file.argtypes = [ctypes.c_char_p]
        hb.hb_face_create.restype = ctypes.c_void_p
        hb.hb_face_create.argtypes = [ctypes.c_void_p, ctypes.c_uint]
        hb.hb_face_get_upem.restype = ctypes.c_uint
        hb.hb_face_get_upem.argtypes = [ctypes.c_void_p]
        hb.hb_font_create.restype = ctypes.c_void_p
        hb.hb_font_create.argtypes = [ctypes.c_void_p]
        hb.hb_buffer_create.restype = ctypes.c_void_p
        hb.hb_buffer_add_utf8.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_uint, ctypes.c_int]
        hb.hb_buffer_guess_segment_properties.argtypes = [ctypes.c_void_p]
        hb.hb_shape.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint]
        hb.hb_buffer_get_glyph_infos.restype = ctypes.POINTER(_GlyphInfo)
        hb.hb_buffer_get_glyph_infos.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint)]
        hb.hb_buffer_get_glyph_positions.restype = ctypes.POINTER(_GlyphPos)
        hb.hb_buffer_get_glyph_positions.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint)]
        hb.hb_buffer_destroy.argtypes = [ctypes.c_void_p]
        _hb = hb
    return _hb


NOTO = '/usr/share/fonts/truetype/noto/'
KNOWN = {
    ('Noto Sans Arabic', True): NOTO + 'NotoSansArabic-Bold.ttf',
    ('Noto Sans Arabic', False): NOTO + 'NotoSansArabic-Regular.ttf',
    ('Noto Sans Devanagari', True): NOTO + 'NotoSansDevanagari-Bold.ttf',
    ('Noto Sans Devanagari', False): NOTO + 'NotoSansDevanagari-Regular.ttf',
}


def font_file(family, bold=True):
    """The font file cairo uses for this family: the Noto file from fonts-noto-core, else what
    fontconfig's fc-match names."""
    key = (family, bold)
    if key not in _fonts:
        path = KNOWN.get(key)
        if not path or not os.path.exists(path):
            pattern = family + (':bold' if bold else '')
            path = subprocess.run(['fc-match', '-f', '%{file}', pattern], stdout=subprocess.PIPE,
                                  check=True).stdout.decode()
        _fonts[key] = path
    return _fonts[key]


_faces = {}


def shape(text, path):
    """[(glyph id, x, y)] in units of the em (1.0 = font size), and the total advance."""
    hb = _lib()
    if path not in _faces:
        blob = hb.hb_blob_create_from_file(path.encode())
        face = hb.hb_face_create(blob, 0)
        _faces[path] = (hb.hb_font_create(face), float(hb.hb_face_get_upem(face)))
    font, upem = _faces[path]
    buf = hb.hb_buffer_create()
    data = text.encode('utf-8')
    hb.hb_buffer_add_utf8(buf, data, len(data), 0, len(data))
    hb.hb_buffer_guess_segment_properties(buf)
    hb.hb_shape(font, buf, None, 0)
    n = ctypes.c_uint()
    infos = hb.hb_buffer_get_glyph_infos(buf, ctypes.byref(n))
    pos = hb.hb_buffer_get_glyph_positions(buf, ctypes.byref(n))
    out, x, y = [], 0.0, 0.0
    for i in range(n.value):
        out.append((infos[i].codepoint, (x + pos[i].x_offset) / upem, -(y + pos[i].y_offset) / upem))
        x += pos[i].x_advance
        y += pos[i].y_advance
    hb.hb_buffer_destroy(buf)
    return out, x / upem


def needs_shaping(text):
    return any(0x0600 <= ord(c) <= 0x06FF or 0x0900 <= ord(c) <= 0x097F for c in text)
