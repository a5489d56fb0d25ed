#include "platform/ui/ClipboardFormat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

QString RegisterClipboardFormat(const QString& name) {
  // The form under which Qt exchanges registered Windows formats, so the
  // same bytes would meet a Windows copy of the program.
  return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
}

void SetClipboardBlock(const QString& format, std::span<const std::uint8_t> bytes) {
  auto* data = new QMimeData;
  data->setData(
      format, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::vector<std::uint8_t>> ClipboardBlock(const QString& format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(format)) return std::nullopt;
  const QByteArray bytes = data->data(format);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool ClipboardHasFormat(const QString& format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(format);
}

}  // namespace ui
