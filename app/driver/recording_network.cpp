#include "recording_network.h"

namespace cvn {

QNetworkReply *RecordingNetwork::createRequest(Operation op, const QNetworkRequest &request,
                                               QIODevice *outgoing_data) {
  QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoing_data);
  if (on_created_ && reply) on_created_(reply);
  return reply;
}

} // namespace cvn
