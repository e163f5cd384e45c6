#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <litehtml.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QPainter;

namespace mirvel {

// Images by their absolute address, as fetched for a page.
using PageImages = std::map<std::string, QImage>;

// A box of the layout engine's as drawn. Its numbers come from the page: a
// border or position of billions of pixels would overflow the arithmetic of
// drawing and selecting, so everything stays within 16 million pixels of
// the page's corner.
QRect pageRect(const litehtml::position& position);

// What the layout engine asks of its host, answered with Qt: fonts and text
// measured and drawn with QPainter, borders, backgrounds, images that were
// fetched before, clips, and links and the cursor passed on to the view.
// One container serves one document, from one thread at a time.
class PageContainer : public litehtml::document_container {
public:
    // The page's images come from here; an image not in it takes no room.
    PageContainer(std::shared_ptr<const PageImages> images, int viewportWidth);
    virtual ~PageContainer();

    // The absolute http and https addresses of the images the page wants
    // that were not given; the view fetches them and lays the page out anew.
    const std::set<std::string>& missingImages() const { return missingImages_; }
    // Draws the part of the page in the clip.
    void paint(litehtml::document& document, QPainter& painter, const QRect& clip);

    std::function<void(const std::string& url, const std::string& target)> onLinkClicked;

    // The engine's text is read from this style sheet first.
    static const char* defaultStyleSheet();

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                  bool valid_x, bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    // Table cells with their spans bounded; the engine's own elements else.
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>& document) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    // Where the page came from; its relative addresses start here.
    void setBaseUrl(const std::string& url);
    // The address a page's reference points to, resolved against the page's
    // base; empty for anything but http and https.
    std::string absoluteUrl(const std::string& reference) const;

private:
    struct Font;
    void applyClip();
    const QImage* image(const char* src) const;

    std::shared_ptr<const PageImages> images_;
    std::set<std::string> missingImages_;
    std::string baseUrl_;
    int viewportWidth_;
    std::vector<std::unique_ptr<Font>> fonts_;
    QPainter* painter_ = nullptr;
    QRect paintClip_;
    std::vector<QRect> clips_;
};

} // namespace mirvel
