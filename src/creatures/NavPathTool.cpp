/*
 * Queues each path request under a lock and answers the oldest one after releasing it, so a search
 * of the mesh does not hold up another caller's push.
 */
#include "creatures/NavPathTool.h"

#include "engine/nav/NavMesh.h"

namespace Kestrin {

void NavPathTool::CalculatePath(const Vec3& from, const Vec3& to, int layerMask, const Callback& callback) {
  auto request = std::make_shared<NavPathToolPath>();
  request->from = from;
  request->to = to;
  request->layerMask = layerMask;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    thread_list.push_back(request);
  }
  CalculateThread();
  if (callback) callback(*request);
}

void NavPathTool::CalculateThread() {
  std::shared_ptr<NavPathToolPath> request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_list.empty()) return;
    request = thread_list.front();
    thread_list.pop_front();
  }
  engine::NavMesh* nav = engine::NavMesh::Current();
  // Without a current mesh the request still completes, with success false; completed alone does
  // not mean a path was found.
  request->success = nav && nav->FindPath(request->from, request->to, request->layerMask, request->path);
  request->completed = true;
}

}  // namespace Kestrin
