#pragma once

#include "plan_view.h"

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace mirvel {

class MemoryDocumentHandler;

// The view as a browser engine, for deployments whose pages need scripts
// (which stay off unless such a build turns them on). Beyond the view's
// contract, a page that hangs or kills its renderer gets a fresh one.
class EngineView : public PlanView {
    Q_OBJECT
public:
    static void prepareEngine();

    explicit EngineView(QWidget* parent = nullptr);
    ~EngineView() override;

    void navigate(const QUrl& url) override;
    QUrl url() const override { return pending_; }
    // When the blank page takes longer than waitMs (a hung or dead
    // renderer), the page gets a fresh renderer and it is tried once more.
    bool showBlank(int waitMs) override;
    using PlanView::loadFromMemory;
    void loadFromMemory(std::shared_ptr<const std::string> html) override;
    const QByteArray& memoryDocument() const override;
    void copySelection() override;
    void selectAll() override;

    QWebEnginePage* page() const;
    QWebEngineView* webView() const { return web_; }

private:
    class Page;
    class Web;
    void makePage();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererGone(int status);

    QWebEngineView* web_;
    QWebEngineProfile* profile_;
    MemoryDocumentHandler* handler_;
    QUrl pending_;
    // The memory document was shown again after its renderer died; once is
    // enough for a page that kills every renderer it gets.
    bool reshown_ = false;
};

} // namespace mirvel
