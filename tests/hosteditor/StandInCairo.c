/* A host's own "cairo", loaded into the host's process before a module:
 * the names a drawing layer built on cairo, pixman, FreeType, libpng and
 * zlib calls, each of which ends the process with its name. A module that
 * took any of them from the process, as it would from a host's copies of
 * those libraries in another version, stops here instead of drawing. */
#include <stdio.h>
#include <stdlib.h>

#define STAND_IN(name)                                           \
    void name(void);                                             \
    void name(void) {                                            \
        fputs("stand-in cairo: " #name " was called\n", stderr); \
        abort();                                                 \
    }

STAND_IN(cairo_create)
STAND_IN(cairo_destroy)
STAND_IN(cairo_image_surface_create_for_data)
STAND_IN(cairo_image_surface_create_from_png)
STAND_IN(cairo_surface_write_to_png)
STAND_IN(cairo_surface_destroy)
STAND_IN(cairo_surface_flush)
STAND_IN(cairo_surface_mark_dirty)
STAND_IN(cairo_set_source_rgba)
STAND_IN(cairo_move_to)
STAND_IN(cairo_line_to)
STAND_IN(cairo_arc)
STAND_IN(cairo_stroke)
STAND_IN(cairo_show_glyphs)
STAND_IN(cairo_scaled_font_create)
STAND_IN(cairo_scaled_font_text_to_glyphs)
STAND_IN(cairo_ft_font_face_create_for_ft_face)
STAND_IN(cairo_debug_reset_static_data)
STAND_IN(pixman_image_create_bits)
STAND_IN(pixman_image_composite32)
STAND_IN(pixman_image_unref)
STAND_IN(FT_Init_FreeType)
STAND_IN(FT_Done_FreeType)
STAND_IN(FT_New_Memory_Face)
STAND_IN(FT_Load_Glyph)
STAND_IN(FT_Set_Char_Size)
STAND_IN(png_create_write_struct)
STAND_IN(png_create_read_struct)
STAND_IN(deflate)
STAND_IN(inflate)
