#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>

namespace kt::pages {

// The kind of page a split writes beside its pieces.
//  Classic: the fixed-pixel table with script rollovers (the default).
//  Responsive: a CSS grid that scales with its container, UTF-8, no spacers.
//  Email: nested presentation tables for mail clients, no script or style block.
//  Map: the whole picture as one file with an image map of the rectangles.
enum class PageStyle { Classic, Responsive, Email, Map };

// Every style, in the order the window lists them.
std::span<const PageStyle> pageStyles();

// The word tilvara-split's --page takes and the settings store keeps
// ("classic", "responsive", "email", "map").
QString pageStyleWord(PageStyle style);

// The style's name in the window ("Classic", "Responsive", "E-mail", "Image map").
QString pageStyleCaption(PageStyle style);

// The style named by the word; nullopt when no style has it.
std::optional<PageStyle> findPageStyle(QStringView word);

// The words of every style joined by the separator ("classic|responsive|...").
QString pageStyleWords(const QString& separator);

// Checks the e-mail page's base address: empty, or an absolute http or https
// address. Throws kt::Error naming the address otherwise.
void checkBaseUrl(const QString& baseUrl);

}  // namespace kt::pages
