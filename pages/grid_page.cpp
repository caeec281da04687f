/*
 * Builds the HTML parts of a grid split's page: the lines that open its body and table, the name
 * of a piece, and the table cell that shows a piece linked to its own file.
 */
#include "pages/grid_page.h"

namespace kt::pages {

using kt::pieces::LayoutKind;

PageLines gridBodyStartLines(LayoutKind layout) {
  return {
      layout == LayoutKind::CustomLines ? "</head><body bgcolor=yellow>"
                                        : "</head><body bgcolor=red>",
      "<BR>",
      "<center><table BORDER=0 CELLSPACING=0 CELLPADDING=0 >",
  };
}

QString gridPieceName(LayoutKind layout, const QString& pictureName, int row, int column) {
  // Row 2, column 3 of "pic" gives pic_2_3 for custom lines and pic_3_2 for any other layout.
  const bool rowFirst = layout == LayoutKind::CustomLines;
  // Plain concatenation: the name itself may hold "%1"-like text.
  return pictureName + '_' + QString::number(rowFirst ? row : column) + '_' +
         QString::number(rowFirst ? column : row);
}

QByteArray gridCellLine(const QString& pieceName, const QString& extension, int width, int height) {
  const QString file = pieceName + extension;
  QByteArray line;
  line += "<TD><A HREF=\"";
  line += pageAddress(pieceName);
  line += pageAddress(extension) + "\">";
  line += " <img src=\"";
  line += pageAddress(file);
  line += "\" alt=\"";
  // Attribute text, not an address: here "&" becomes a character reference, while in src it
  // becomes a percent escape.
  line += pageText(file);
  line += "\" border=0 height=";
  line += QByteArray::number(height);
  line += " width=";
  line += QByteArray::number(width);
  line += ">";
  line += "</A></TD>";
  return line;
}

}  // namespace kt::pages
