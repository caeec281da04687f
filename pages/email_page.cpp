// The e-mail page: what mail clients show reliably. Tables for the layout,
// marked as presentation, without row or column spans: the picture is cut
// into horizontal bands and each band into columns, again and again, each
// cut between pieces, and every band or column that holds more than one
// piece gets a table of its own. Where no cut runs between the pieces (four
// rectangles round a fifth, like a pinwheel), the pieces are cut along the
// first band edge inside the region and the halves become pieces of their
// own. No script, no style block, no rollovers.
#include <QByteArray>
#include <algorithm>
#include <map>
#include <set>

#include "pages/page_density.h"
#include "pages/styled_page.h"

namespace kt::pages {

namespace {

QByteArray num(qint64 n) { return QByteArray::number(n); }

struct Region {
  int left, top, right, bottom;
};

class EmailWriter {
 public:
  EmailWriter(const QString& baseUrl, int density, StyledPage& page)
      : m_base(baseUrl), m_density(density), m_page(page) {}

  // The whole picture, in a table of its own even when it is one piece.
  void picture(const Region& r, const std::vector<PageCell>& cells) { bands(r, cells, {}, true); }

 private:
  // Appends the lines that show the cells, which tile the region.
  void region(const Region& r, std::vector<PageCell> cells) {
    if (cells.size() == 1) {
      piece(cells.front());
      return;
    }
    std::vector<int> cuts = freeCuts(cells, r, true);
    if (!cuts.empty()) {
      bands(r, cells, cuts, true);
      return;
    }
    cuts = freeCuts(cells, r, false);
    if (!cuts.empty()) {
      bands(r, cells, cuts, false);
      return;
    }
    // No cut runs between the pieces: cut those that cross the first band
    // edge inside the region.
    int edge = r.bottom;
    for (const PageCell& c : cells) {
      if (c.top + c.height < r.bottom) edge = std::min(edge, c.top + c.height);
    }
    std::vector<PageCell> halves;
    for (const PageCell& c : cells) {
      if (c.top < edge && c.top + c.height > edge) {
        PageCell upper = c, lower = c;
        upper.height = edge - c.top;
        lower.top = edge;
        lower.height = c.top + c.height - edge;
        upper.file = partName(c.file);
        lower.file = partName(c.file);
        halves.push_back(upper);
        halves.push_back(lower);
      } else {
        halves.push_back(c);
      }
    }
    bands(r, halves, {edge}, true);
  }

  // Positions strictly inside the region, along y (rows) or x, that no
  // cell crosses.
  static std::vector<int> freeCuts(const std::vector<PageCell>& cells, const Region& r, bool rows) {
    std::set<int> ends;
    for (const PageCell& c : cells) ends.insert(rows ? c.top + c.height : c.left + c.width);
    std::vector<int> cuts;
    for (int at : ends) {
      if (at >= (rows ? r.bottom : r.right)) continue;
      const bool crossed = std::any_of(cells.begin(), cells.end(), [&](const PageCell& c) {
        const int from = rows ? c.top : c.left;
        const int to = rows ? c.top + c.height : c.left + c.width;
        return from < at && at < to;
      });
      if (!crossed) cuts.push_back(at);
    }
    return cuts;
  }

  // One table of the region, cut at the positions: a row per band, or one
  // row of a cell per column.
  void bands(const Region& r, const std::vector<PageCell>& cells, std::vector<int> cuts,
             bool rows) {
    cuts.insert(cuts.begin(), rows ? r.top : r.left);
    cuts.push_back(rows ? r.bottom : r.right);
    m_page.lines.append("<table role=\"presentation\" width=\"" + num(r.right - r.left) +
                        "\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\">");
    m_page.lines.append("<tbody>");
    if (!rows) m_page.lines.append("<tr>");
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      Region part = r;
      if (rows) {
        part.top = cuts[i - 1];
        part.bottom = cuts[i];
      } else {
        part.left = cuts[i - 1];
        part.right = cuts[i];
      }
      std::vector<PageCell> inside;
      for (const PageCell& c : cells) {
        if (c.left >= part.left && c.left < part.right && c.top >= part.top && c.top < part.bottom)
          inside.push_back(c);
      }
      m_page.lines.append(rows ? "<tr><td>" : "<td>");
      region(part, std::move(inside));
      m_page.lines.append(rows ? "</td></tr>" : "</td>");
    }
    if (!rows) m_page.lines.append("</tr>");
    m_page.lines.append("</tbody>");
    m_page.lines.append("</table>");
  }

  void piece(const PageCell& c) {
    // Mail clients take no srcset: the sharpest piece, held to its CSS size
    // by its attributes and its style.
    const QByteArray style =
        m_density > 1 ? "display:block;width:" + num(c.width) + "px" : QByteArray("display:block");
    const QByteArray img = "<img src=\"" + htmlText(m_base) + densityAddress(c.file, m_density) +
                           "\" width=\"" + num(c.width) + "\" height=\"" + num(c.height) +
                           "\" border=\"0\" style=\"" + style + "\" alt=\"" + htmlText(c.alt) +
                           "\">";
    m_page.lines.append(c.link.isEmpty() ? img
                                         : "<a href=\"" + htmlText(c.link) +
                                               "\" style=\"display:block\">" + img + "</a>");
    m_page.pieces.push_back(c);
  }

  // "7.jpg" gives "7-1.jpg", then "7-2.jpg" for the next part of piece 7.
  QString partName(const QString& file) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? file : file.left(dot);
    const QString ext = dot < 0 ? QString() : file.mid(dot);
    const QString base =
        stem.contains(QLatin1Char('-')) ? stem.section(QLatin1Char('-'), 0, 0) : stem;
    return base + QLatin1Char('-') + QString::number(++m_parts[base]) + ext;
  }

  QString m_base;
  int m_density;
  StyledPage& m_page;
  std::map<QString, int> m_parts;
};

}  // namespace

StyledPage emailPage(const PageModel& model, const PageOptions& options) {
  const QString& baseUrl = options.baseUrl;
  StyledPage page;
  page.lines = htmlHeadLines(model.pictureName);
  page.lines += {"</head>", "<body>"};
  // A slash between the base address and the file names.
  const QString base =
      baseUrl.isEmpty() || baseUrl.endsWith(QLatin1Char('/')) ? baseUrl : baseUrl + '/';
  if (!model.cells.empty()) {
    EmailWriter writer(base, options.density, page);
    writer.picture(Region{0, 0, model.width, model.height}, model.cells);
  }
  page.lines += {"</body>", "</html>"};

  QStringList rollovers;
  for (const PageCell& c : model.cells) {
    if (!c.mouseOver.isEmpty() && !rollovers.contains(QString::number(c.rect))) {
      rollovers.append(QString::number(c.rect));
    }
  }
  if (!rollovers.isEmpty()) {
    page.warnings.append(
        QStringLiteral("The e-mail page shows no mouse-over images (mail clients run no "
                       "script); left out: those of rectangle %1.")
            .arg(rollovers.join(QStringLiteral(", "))));
  }
  QStringList unnamed;
  for (const PageCell& c : page.pieces) {
    if (!c.link.isEmpty() && c.alt.trimmed().isEmpty() && !unnamed.contains(c.file)) {
      unnamed.append(c.file);
    }
  }
  if (!unnamed.isEmpty()) {
    page.warnings.append(QStringLiteral("Linked pieces without an alternative text: %1; mail "
                                        "clients that block pictures show nothing to click there.")
                             .arg(unnamed.join(QStringLiteral(", "))));
  }
  // The model is in CSS pixels.
  if (model.width > kMailWidth) {
    page.warnings.append(QStringLiteral("The picture is %1 pixels wide; mail is read in about %2 "
                                        "pixels, so many mail clients shrink or cut it.")
                             .arg(model.width)
                             .arg(kMailWidth));
  }
  const qsizetype bytes = pageFileBytes(page.lines).size();
  if (bytes > kMailPageBytes) {
    page.warnings.append(QStringLiteral("The page's HTML is %1 bytes; Gmail clips messages "
                                        "larger than 102 KB (%2 bytes).")
                             .arg(bytes)
                             .arg(kMailPageBytes));
  }
  for (const PageCell& c : page.pieces) {
    if (c.height > kMailPictureHeight) {
      page.warnings.append(QStringLiteral("Piece %1 is %2 pixels high; some mail clients crop "
                                          "pictures higher than %3 pixels.")
                               .arg(c.file)
                               .arg(c.height)
                               .arg(kMailPictureHeight));
    }
  }
  return page;
}

QString mailPicturesWarning(qint64 bytes) {
  if (bytes <= kMailPicturesBytes) return {};
  return QStringLiteral(
             "The pieces weigh %1 bytes together; a mail of more than 1 MB (%2 bytes) "
             "of pictures loads slowly on phones and is often filtered.")
      .arg(bytes)
      .arg(kMailPicturesBytes);
}

}  // namespace kt::pages
