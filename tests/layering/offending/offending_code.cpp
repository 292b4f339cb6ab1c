// Never compiled: each rule on code, run on this folder, must name exactly the lines that its
// self-check lists, in this order. The others no rule may catch. Its include is one of a source,
// which the rules on headers alone do not read.
#include <QPushButton>
class AuthTokenManager;
std::shared_ptr<AuthTokenManager> kept;
auto tokens = std::make_shared<AuthTokenManager>();
AuthTokenManager tokens;
auto *service = new AppStoreAuthService(client);
ProjectRepositoryImpl store(database);
const QString phone = AuthRepository::formatPhoneNumber(text);
AuthTokenManager().clearTokens();
const auto handed = services.tokens ? services.tokens : ApplicationRepositories::tokens();
holder.reset(new AuthTokenManager);
auto split = std::make_shared<
    AuthTokenManager>();
auto presets = std::make_unique<quillet::StylePresetService>(client);
const auto projects = ProjectRepositoryImpl::shared();
DatabaseService &database = quillet::DatabaseService::instance();
auto reach = &ProjectRepositoryImpl::shared;
// the application's store (ProjectRepositoryImpl::shared())
const auto pool = HttpConnectionPool::shared();
const auto repositories = ApplicationRepositories::projects();
V2ApiDataSource api(client);
auto api = std::make_unique<V2ApiDataSource>();
QDir(frames).removeRecursively();
std::filesystem::remove_all(frames.toStdString());
virtual QCoro::Task<Result<void>> answered() = 0;
virtual bool isOpen() const = 0;
virtual ~Interface() = default;
virtual QCoro::Task<QString> thrown() = 0;
