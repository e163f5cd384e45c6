/*
 * Answers the layout engine's callbacks with Qt: during layout it makes fonts, measures text and
 * reports image sizes, and within paint() it draws text, markers, backgrounds and borders. The
 * engine hands the QPainter and the fonts back as integer handles, which the drawing calls cast to
 * pointers again. Image references are resolved against the base address and looked up in the
 * given map, and those not found gather in missingImages_, so the base has to be set before images
 * are loaded. create_element supplies table elements that bound their spans and draw only the
 * cells the paint meets.
 */
#include "light/page_container.h"

#include "default_style.h"
#include "page/font_families.h"
#include "page/page_weight.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <mutex>
#include <strings.h>
#include <vector>

namespace mirvel {

namespace {

QColor qtColor(const litehtml::web_color& c) {
    return QColor(c.red, c.green, c.blue, c.alpha);
}

constexpr int kFar = 1 << 24;

// Keeps a coordinate within 16,777,216 either way, so that adding a width or a font's ascent to it
// afterwards still fits an int.
int near(int value) {
    return std::clamp(value, -kFar, kFar);
}

// Limits a border's width to the box it belongs to: 1000 pixels on a box 20 high become 20. A
// negative limit counts as 0, because std::clamp needs its upper bound to be no less than its
// lower one.
litehtml::border bounded(litehtml::border side, int limit) {
    side.width = std::clamp(side.width, 0, std::max(limit, 0));
    return side;
}

// QUrl keeps the scheme in lower case, so the plain comparison also accepts an address written
// with HTTP.
bool webUrl(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
}

// The first candidate that is installed; asking the font database is slow
// enough to be worth remembering, and layouts run on more than one thread.
QString installedFamily(const std::string& cssFamilies) {
    static std::mutex mutex;
    static std::map<std::string, QString> known;
    std::lock_guard lock(mutex);
    // Pages choose the lists; a few hundred is all a run of plans needs.
    if (known.size() > 256)
        known.clear();
    // The entry is made before the search, so a list with no installed family is remembered too,
    // as an empty name. Clearing the map has to come before this, as it would invalidate `at`.
    auto [at, fresh] = known.try_emplace(cssFamilies);
    if (fresh) {
        for (const std::string& candidate : fontFamilyCandidates(cssFamilies)) {
            const QString family = QString::fromStdString(candidate);
            if (QFontDatabase::hasFamily(family)) {
                at->second = family;
                break;
            }
        }
    }
    return at->second;
}

// One side of a border, drawn as the band between the outer and the inner
// edge of that side.
void drawBorderSide(QPainter& painter, const litehtml::border& side, QRect band, bool vertical,
                    bool darkSide) {
    if (side.width <= 0 || side.style == litehtml::border_style_none ||
        side.style == litehtml::border_style_hidden || side.color.alpha == 0)
        return;
    QColor color = qtColor(side.color);
    // Relief styles are imitated by shading: darkSide is true for the top and left sides, which
    // turn darker for inset and groove and lighter for outset and ridge. The bottom and right
    // sides get the opposite.
    switch (side.style) {
    case litehtml::border_style_inset:
    case litehtml::border_style_groove:
        color = darkSide ? color.darker(150) : color.lighter(130);
        break;
    case litehtml::border_style_outset:
    case litehtml::border_style_ridge:
        color = darkSide ? color.lighter(130) : color.darker(150);
        break;
    default:
        break;
    }
    if (side.style == litehtml::border_style_dotted ||
        side.style == litehtml::border_style_dashed) {
        QPen pen(color, side.width,
                 side.style == litehtml::border_style_dotted ? Qt::DotLine : Qt::DashLine);
        // Qt's default square cap would lengthen each dash by half the pen's width at both ends
        // and eat into the gaps.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // The pen is centred on its line, so the line runs through the middle of the band: for a
        // band at x 10 and 3 wide that is 11.5. The + 1 in the calls below is there because
        // QRect's right() and bottom() are the last pixel inside.
        const QPointF c = QRectF(band).center();
        if (vertical)
            painter.drawLine(QPointF(c.x(), band.top()), QPointF(c.x(), band.bottom() + 1));
        else
            painter.drawLine(QPointF(band.left(), c.y()), QPointF(band.right() + 1, c.y()));
        return;
    }
    if (side.style == litehtml::border_style_double && side.width >= 3) {
        // Two lines with a gap between them, the rounding going to whichever fits: width 4 gives
        // lines of 1 and a gap of 2, width 5 gives lines of 2 and a gap of 1. Below 3 there is no
        // room for a gap and the side is filled solid.
        const int line = (side.width + 1) / 3;
        if (vertical) {
            painter.fillRect(QRect(band.left(), band.top(), line, band.height()), color);
            painter.fillRect(QRect(band.right() + 1 - line, band.top(), line, band.height()),
                             color);
        } else {
            painter.fillRect(QRect(band.left(), band.top(), band.width(), line), color);
            painter.fillRect(QRect(band.left(), band.bottom() + 1 - line, band.width(), line),
                             color);
        }
        return;
    }
    painter.fillRect(band, color);
}

// A table cell whose spans are bounded as the engine is given them: the
// value arrives decoded, so no form of the markup gets past the bound.
class BoundedCell : public litehtml::el_td {
public:
    using litehtml::el_td::el_td;
    void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override {
        if (name && value &&
            (::strcasecmp(name, "colspan") == 0 || ::strcasecmp(name, "rowspan") == 0)) {
            litehtml::el_td::set_attr(name, boundedTableSpan(value).c_str());
            return;
        }
        litehtml::el_td::set_attr(name, value);
    }
};

// A table that draws only the cells that meet the paint. The engine walks
// every cell of a table at each paint, and a plan of 40,000 rows would cost
// far more than the few rows on the screen. A cell is as high as its
// content, so nothing of it lies above or below its box. The walk starts at
// the first row whose cells, or those of a row above spanning down, reach
// the paint, and ends at the first row that starts below it. What is
// positioned inside a cell is drawn as before.
class ClippedTable : public litehtml::el_table {
public:
    using litehtml::el_table::el_table;
    // A new layout moves the cells, so the measured reaches are dropped here and measured again at
    // the next paint that needs them. Without this, a table with the same number of rows would go
    // on using the old positions.
    int render(int x, int y, int maxWidth, bool secondPass = false) override {
        reach_.clear();
        return litehtml::el_table::render(x, y, maxWidth, secondPass);
    }
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                       litehtml::draw_flag flag, int zindex) override {
        // The shortcut needs a clip to compare with and a grid of laid-out cells. Positioned
        // content can lie outside its cell's box, so that pass goes to the engine's own walk,
        // which leaves no cell out.
        if (!clip || flag == litehtml::draw_positioned || !m_grid ||
            (m_display != litehtml::display_table && m_display != litehtml::display_inline_table)) {
            litehtml::el_table::draw_children(hdc, x, y, clip, flag, zindex);
            return;
        }
        // Cell positions count from the table's corner, the clip from the page's, so the table's
        // place is added to the one or taken from the other before they are compared.
        const int left = m_pos.x + x;
        const int top = m_pos.y + y;
        if (reach_.size() != std::size_t(m_grid->rows_count()))
            measureReach();
        // The binary search works because reach_ never decreases from row to row. With rows 20
        // high, reach_ is 20, 40, 60; a clip starting 30 below the table's top skips row 0 and
        // begins at row 1.
        const auto first = std::lower_bound(reach_.begin(), reach_.end(), clip->top() - top);
        for (int row = int(first - reach_.begin()); row < m_grid->rows_count(); ++row) {
            if (flag == litehtml::draw_block)
                m_grid->row(row).el_row->draw_background(hdc, left, top, clip);
            bool startsBelow = false;
            for (int col = 0; col < m_grid->cols_count(); ++col) {
                // A slot covered by a neighbour's span holds no element; the spanning cell is
                // drawn once, from the slot where it starts.
                const litehtml::element::ptr& cell = m_grid->cell(col, row)->el;
                if (!cell)
                    continue;
                const Extent extent = extentOf(*cell);
                startsBelow = top + extent.top > clip->bottom();
                // The search only finds the first row worth looking at. A row can be included
                // because of one tall cell, so each of its cells is still tested by itself.
                if (top + extent.bottom < clip->top() || startsBelow)
                    continue;
                // A cell's own background and borders belong to the block pass; its children are
                // visited in the other passes as well, since text and floats are drawn there.
                if (flag == litehtml::draw_block)
                    cell->draw(hdc, left, top, clip);
                cell->draw_children(hdc, left, top, clip, flag, zindex);
            }
            if (startsBelow)
                return;
        }
    }

private:
    struct Extent {
        int top;
        int bottom;
    };
    // A cell's border box, up and down, from the table's top.
    static Extent extentOf(litehtml::element& cell) {
        // The engine's position is the content box, so padding and border are added on both sides.
        // Testing the content alone would drop a cell of which only the border is in the paint.
        const litehtml::position& box = cell.get_position();
        return {box.top() - cell.padding_top() - cell.border_top(),
                box.bottom() + cell.padding_bottom() + cell.border_bottom()};
    }
    void measureReach() {
        reach_.assign(std::size_t(m_grid->rows_count()), 0);
        // Starts below any real position, so leading rows without cells sort before every clip and
        // are skipped. The running maximum carries a spanning cell downwards: if a cell in row 0
        // reaches 90 and row 1 ends at 60, both rows store 90, and a clip at 70 still starts at
        // row 0.
        int reach = std::numeric_limits<int>::min();
        for (int row = 0; row < m_grid->rows_count(); ++row) {
            for (int col = 0; col < m_grid->cols_count(); ++col)
                if (const litehtml::element::ptr& cell = m_grid->cell(col, row)->el)
                    reach = std::max(reach, extentOf(*cell).bottom);
            reach_[std::size_t(row)] = reach;
        }
    }

    // For each row, the lowest any cell of it or of a row above reaches.
    std::vector<int> reach_;
};

} // namespace

// The tag decides the class, in either case of letters. A null result tells the engine to make its
// own element.
std::shared_ptr<litehtml::element>
PageContainer::create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                              const std::shared_ptr<litehtml::document>& document) {
    if (::strcasecmp(tag, "td") == 0 || ::strcasecmp(tag, "th") == 0)
        return std::make_shared<BoundedCell>(document);
    if (::strcasecmp(tag, "table") == 0)
        return std::make_shared<ClippedTable>(document);
    return nullptr;
}

// Position and size are bounded separately, so the far edge is at most twice kFar, and a negative
// size becomes an empty box.
QRect pageRect(const litehtml::position& p) {
    return QRect(near(p.x), near(p.y), std::clamp(p.width, 0, kFar), std::clamp(p.height, 0, kFar));
}

// The metrics are kept next to the font because text_width needs them for each piece of text, and
// measuring and drawing must use the same font for words to fit the places laid out for them.
struct PageContainer::Font {
    QFont font;
    QFontMetrics metrics;
};

// A null map is replaced by an empty one, so the lookups can dereference images_ without a check.
PageContainer::PageContainer(std::shared_ptr<const PageImages> images, int viewportWidth)
    : images_(images ? std::move(images) : std::make_shared<const PageImages>()),
      viewportWidth_(viewportWidth) {}

PageContainer::~PageContainer() = default;

const char* PageContainer::defaultStyleSheet() {
    return kDefaultStyleSheet;
}

// Makes a font and returns its address as the handle that text_width, draw_text and
// draw_list_marker get back. If no family of the list is installed, Qt's default font is used in
// the requested size and style.
litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* faceName, int size,
                                              int weight, litehtml::font_style italic,
                                              unsigned int decoration, litehtml::font_metrics* fm) {
    QFont font;
    const QString family = installedFamily(faceName ? faceName : "");
    if (!family.isEmpty())
        font.setFamily(family);
    // Qt refuses a pixel size of zero or less, so the smallest is 1; the upper bound keeps a page
    // from asking for glyphs of any size it likes.
    font.setPixelSize(std::clamp(size, 1, 1000));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    font.setItalic(italic == litehtml::fontStyleItalic);
    font.setUnderline(decoration & litehtml::font_decoration_underline);
    font.setStrikeOut(decoration & litehtml::font_decoration_linethrough);
    font.setOverline(decoration & litehtml::font_decoration_overline);
    font.setKerning(true);
    auto made = std::make_unique<Font>(Font{font, QFontMetrics(font)});
    if (fm) {
        fm->ascent = made->metrics.ascent();
        fm->descent = made->metrics.descent();
        fm->height = made->metrics.height();
        fm->x_height = made->metrics.xHeight();
        // The engine may leave out drawing spaces, but an underline or other decoration would then
        // break between words, so they are drawn for decorated and italic text.
        fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    // The vector owns each font through a pointer, so handles already given out stay valid when it
    // grows.
    fonts_.push_back(std::move(made));
    return litehtml::uint_ptr(fonts_.back().get());
}

void PageContainer::delete_font(litehtml::uint_ptr) {
    // Fonts live as long as the document; it asks for few of them.
}

// Gives the advance, which includes trailing space, and not the extent of the ink, so that words
// measured one by one line up when set side by side.
int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
    const auto* f = reinterpret_cast<const Font*>(font);
    return f ? f->metrics.horizontalAdvance(QString::fromUtf8(text)) : 0;
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                              litehtml::uint_ptr font, litehtml::web_color color,
                              const litehtml::position& pos) {
    auto* painter = reinterpret_cast<QPainter*>(hdc);
    const auto* f = reinterpret_cast<const Font*>(font);
    if (!f)
        return;
    if (!painter)
        return;
    const QString words = QString::fromUtf8(text);
    painter->setFont(f->font);
    painter->setPen(qtColor(color));
    // Qt draws from the baseline while the engine gives the top of the text box, hence the ascent.
    // The coordinate is bounded before the ascent is added, so the sum cannot overflow.
    painter->drawText(QPoint(near(pos.x), near(pos.y) + f->metrics.ascent()), words);
}

// An inch is 72 points and 96 CSS pixels: 12 pt gives 16, and 10 pt gives 13, as the division
// drops the fraction.
int PageContainer::pt_to_px(int pt) const {
    return pt * 96 / 72;
}

int PageContainer::get_default_font_size() const {
    return 16;
}

const litehtml::tchar_t* PageContainer::get_default_font_name() const {
    return "serif";
}

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    auto* painter = reinterpret_cast<QPainter*>(hdc);
    if (!painter)
        return;
    const QRect box = pageRect(marker.pos);
    // A marker image that was fetched takes the place of the type's shape; if it is not there, the
    // shape or number below is drawn.
    if (const QImage* picture = image(marker.image.c_str())) {
        painter->drawImage(box, *picture);
        return;
    }
    const QColor color = qtColor(marker.color);
    painter->setRenderHint(QPainter::Antialiasing, true);
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        break;
    case litehtml::list_style_type_circle:
        painter->setPen(QPen(color, 1));
        painter->setBrush(Qt::NoBrush);
        // A pen one pixel wide straddles its outline, so the ellipse is drawn in by half a pixel
        // to stay within the box.
        painter->drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case litehtml::list_style_type_square:
        painter->fillRect(box, color);
        break;
    case litehtml::list_style_type_disc:
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawEllipse(box);
        break;
    default: {
        // Numbered lists: the number ends where the marker's box ends.
        const auto* f = reinterpret_cast<const Font*>(marker.font);
        if (!f)
            break;
        const QString number = QString::number(marker.index) + ".";
        painter->setFont(f->font);
        painter->setPen(color);
        // The text is placed by its right end: with a box ending at x 40 and a number 15 wide it
        // starts at 25, so 9. and 10. line up at the dot. The baseline lies the font's descent
        // above the box's lower edge.
        const int width = f->metrics.horizontalAdvance(number);
        painter->drawText(QPoint(box.right() + 1 - width, box.bottom() + 1 - f->metrics.descent()),
                          number);
    }
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// Resolves and encodes in one place, so load_image and image() arrive at the same key for the same
// reference. References to other schemes, such as data or file, come out empty.
std::string PageContainer::absoluteUrl(const std::string& reference) const {
    const QUrl base(QString::fromStdString(baseUrl_));
    const QUrl url = base.resolved(QUrl(QString::fromStdString(reference)));
    return webUrl(url) ? url.toString(QUrl::FullyEncoded).toStdString() : std::string();
}

// The pointer leads into images_, which this container shares and never changes, so it stays valid
// as long as the container does. A null picture counts as absent.
const QImage* PageContainer::image(const char* src) const {
    if (!src || !*src)
        return nullptr;
    const auto found = images_->find(absoluteUrl(src));
    return found == images_->end() || found->second.isNull() ? nullptr : &found->second;
}

// Only records what is wanted; nothing is fetched here. The set keeps an address once, however
// often the page uses it.
void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
    const std::string url = absoluteUrl(src ? src : "");
    if (!url.empty() && !images_->count(url))
        missingImages_.insert(url);
}

// An absent image reports 0 by 0, so the layout has to be run again with the new map once the
// image has arrived.
void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*,
                                   litehtml::size& sz) {
    const QImage* picture = image(src);
    sz.width = picture ? int(picture->deviceIndependentSize().width()) : 0;
    sz.height = picture ? int(picture->deviceIndependentSize().height()) : 0;
}

void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* painter = reinterpret_cast<QPainter*>(hdc);
    if (!painter)
        return;
    const QRect clipBox = pageRect(bg.clip_box);
    // The clip set below is intersected with the one applyClip() put in place, and restore()
    // brings that one back for what the engine draws next.
    painter->save();
    const litehtml::border_radiuses& r = bg.border_radius;
    if (r.top_left_x || r.top_right_x || r.bottom_left_x || r.bottom_right_x) {
        QPainterPath rounded;
        rounded.addRoundedRect(clipBox, r.top_left_x, r.top_left_y);
        painter->setClipPath(rounded, Qt::IntersectClip);
        painter->setRenderHint(QPainter::Antialiasing, true);
    } else {
        painter->setClipRect(clipBox, Qt::IntersectClip);
    }
    // The colour goes down first, so it shows through an image's transparent parts and around an
    // image that does not fill the box.
    if (bg.color.alpha > 0)
        painter->fillRect(clipBox, qtColor(bg.color));
    if (const QImage* picture = image(bg.image.c_str())) {
        QSize tile(bg.image_size.width, bg.image_size.height);
        // Without a usable size from the engine, the image is tiled at its natural size.
        if (tile.isEmpty())
            tile = picture->deviceIndependentSize().toSize();
        // Where the first tile goes, in page coordinates.
        const QPoint origin(near(bg.position_x), near(bg.position_y));
        // Without repetition the area is a single tile at the origin. Each repeating direction
        // stretches it to the clip box and leaves the other direction at one tile.
        QRect area(origin, tile);
        switch (bg.repeat) {
        case litehtml::background_repeat_repeat:
            area = clipBox;
            break;
        case litehtml::background_repeat_repeat_x:
            area = QRect(clipBox.left(), origin.y(), clipBox.width(), tile.height());
            break;
        case litehtml::background_repeat_repeat_y:
            area = QRect(origin.x(), clipBox.top(), tile.width(), clipBox.height());
            break;
        default:
            break;
        }
        // The remainders below divide by the tile's width and height, so neither may be zero.
        if (!tile.isEmpty()) {
            const QImage scaled =
                tile == picture->size()
                    ? *picture
                    : picture->scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The tiles line up with the origin, wherever the area starts.
            const QPoint offset((area.left() - origin.x()) % tile.width(),
                                (area.top() - origin.y()) % tile.height());
            // The last argument is the point inside the tile where the area starts, and it may not
            // be negative. For a tile 10 wide, an area from x 3 and an origin at 8, the remainder
            // is -5; adding 10 and taking the remainder again gives 5, so a whole tile begins at
            // 8.
            painter->drawTiledPixmap(area, QPixmap::fromImage(scaled),
                                     QPoint((offset.x() + tile.width()) % tile.width(),
                                            (offset.y() + tile.height()) % tile.height()));
        }
    }
    painter->restore();
}

void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    auto* painter = reinterpret_cast<QPainter*>(hdc);
    if (!painter)
        return;
    const QRect box = pageRect(draw_pos);
    // No side wider than the box.
    const litehtml::border top = bounded(borders.top, box.height()),
                           bottom = bounded(borders.bottom, box.height()),
                           left = bounded(borders.left, box.width()),
                           right = bounded(borders.right, box.width());
    painter->save();
    // The bands of neighbouring sides overlap in the corners, where left and right, drawn last,
    // cover top and bottom.
    drawBorderSide(*painter, top, QRect(box.left(), box.top(), box.width(), top.width), false,
                   true);
    drawBorderSide(*painter, bottom,
                   QRect(box.left(), box.bottom() + 1 - bottom.width, box.width(), bottom.width),
                   false, false);
    drawBorderSide(*painter, left, QRect(box.left(), box.top(), left.width, box.height()), true,
                   true);
    drawBorderSide(*painter, right,
                   QRect(box.right() + 1 - right.width, box.top(), right.width, box.height()), true,
                   false);
    painter->restore();
}

// The page's own base address is resolved against the current one, so it may be relative. One that
// gives no http or https address leaves the current base as it was.
void PageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    const std::string resolved = absoluteUrl(base_url ? base_url : "");
    if (!resolved.empty())
        baseUrl_ = resolved;
}

// Unlike set_base_url, takes the address as given, without resolving or checking it; absoluteUrl()
// still tests each result.
void PageContainer::setBaseUrl(const std::string& url) {
    baseUrl_ = url;
}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url,
                                    const litehtml::element::ptr& el) {
    const char* target = el ? el->get_attr("target", "") : "";
    if (onLinkClicked)
        onLinkClicked(url ? url : "", target ? target : "");
}

// The canvas sets the cursor from its own hit test (PageCanvas::linkAt).
void PageContainer::set_cursor(const litehtml::tchar_t*) {}

// Capitalizing changes only the first character of the piece of text handed in. Other transforms
// return early and leave the text untouched, which also spares converting it back.
void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    QString words = QString::fromStdString(text);
    switch (tt) {
    case litehtml::text_transform_uppercase:
        words = words.toUpper();
        break;
    case litehtml::text_transform_lowercase:
        words = words.toLower();
        break;
    case litehtml::text_transform_capitalize:
        if (!words.isEmpty())
            words[0] = words[0].toUpper();
        break;
    default:
        return;
    }
    text = words.toStdString();
}

void PageContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {
    // A page makes no requests of its own but for its images.
}

// Clips nest: each one is pushed here and taken off by del_clip(), and what is drawn has to lie
// within all of them. The rectangle is used without the radii.
void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool,
                             bool) {
    clips_.push_back(pageRect(pos));
    applyClip();
}

void PageContainer::del_clip() {
    if (!clips_.empty())
        clips_.pop_back();
    applyClip();
}

// Builds the clip anew from the paint's area, since removing an inner clip must widen it again and
// a painter's clip cannot be widened by intersecting. Outside paint() there is no painter and only
// the stack changes.
void PageContainer::applyClip() {
    if (!painter_)
        return;
    QRect clip = paintClip_;
    for (const QRect& r : clips_)
        clip &= r;
    painter_->setClipRect(clip);
}

// The width must be the same as in get_media_features(), so that media queries choose rules for
// the width the page is laid out in.
void PageContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, viewportWidth_, 600);
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = viewportWidth_;
    media.height = media.device_height = 600;
    media.color = 8;
    media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "de";
    culture = "DE";
}

// Clips left from an earlier pass are dropped first. painter_ is set only while the engine draws,
// so that later clip calls cannot reach a painter that is gone. The painter comes back with
// clipping off, whatever clip the caller had set.
void PageContainer::paint(litehtml::document& document, QPainter& painter, const QRect& clip) {
    painter_ = &painter;
    paintClip_ = clip;
    clips_.clear();
    painter.setClipRect(clip);
    const litehtml::position area(clip.x(), clip.y(), clip.width(), clip.height());
    document.draw(litehtml::uint_ptr(&painter), 0, 0, &area);
    painter.setClipping(false);
    painter_ = nullptr;
}

} // namespace mirvel
