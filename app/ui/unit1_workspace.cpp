// TForm1: the picture workspace, its scroll bars and the layout pages.
#include "app/ui/unit1.h"
#include "workspace/ui/picture_view.h"

namespace kt::app {

void TForm1::FormResize() { FitScrollBars(); }
void TForm1::FitScrollBars() {}
void TForm1::ScrollBar1Change() { Image1->move(Image1->x(), -ScrollBar1->value()); }
void TForm1::ScrollBar2Change() {
  if (ScrollBar2->maximum() <= 65535) Image1->move(-ScrollBar2->value(), Image1->y());
}
void TForm1::Button1Click() {}
void TForm1::LoadPicture(const QString&) {}
void TForm1::ComboBox1Change() {}
void TForm1::ComboBox2Change() {}

}  // namespace kt::app
