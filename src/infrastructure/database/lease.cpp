#include "infrastructure/database/lease.h"

#include <utility>

#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::database {

Lease::Lease(std::shared_ptr<Pool> pool, std::unique_ptr<Session> session)
    : pool_(std::move(pool)), session_(std::move(session)) {}

Lease::Lease(Lease&& other) noexcept
    : pool_(std::move(other.pool_)), session_(std::move(other.session_)), discard_(other.discard_) {}

Lease& Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    Release();
    pool_ = std::move(other.pool_);
    session_ = std::move(other.session_);
    discard_ = other.discard_;
  }
  return *this;
}

Lease::~Lease() { Release(); }

void Lease::Release() {
  if (session_ != nullptr) pool_->Return(std::move(session_), discard_);
  pool_.reset();
  discard_ = false;
}

}  // namespace sorlen::infrastructure::database
