/*
 * Loads named shared libraries from one folder, keeps each open with the module name it reports,
 * and unloads them last first. carregar takes the names in turn and turns a failure into a
 * warning, so one bad library does not stop the rest. The list it fills is what the name and
 * module lookups read and what descarregar empties. The destructor unloads as well, so the object
 * has to outlive the use of code from its libraries.
 */
#include "registry/Pacotes.h"

#include "registry/Utilitarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QtDebug>

namespace {
// Whether a library file of that name is there at all (libnRukPk.so, nRukPk.dll, …).
bool existe(const QDir& dir, const QString& nome) {
    const QStringList arquivos = dir.entryList(QDir::Files);
    return std::any_of(arquivos.begin(), arquivos.end(), [&](const QString& f) {
        // Only the last suffix is dropped: libnRukPk.so gives libnRukPk, which matches the name
        // nRukPk through the "lib" form. Case counts here.
        const QString base = QFileInfo(f).completeBaseName();
        return QLibrary::isLibrary(f) && (base == nome || base == QStringLiteral("lib") + nome);
    });
}
}  // namespace

QStringList CarregadorPacotes::pacotesPadrao() {
    return {QStringLiteral("nRukPk"), QStringLiteral("nRukPkPb"), QStringLiteral("nRukPkGrid"), QStringLiteral("nRukPkPbCfg")};
}

QString CarregadorPacotes::pastaPadrao() {
    const QString env = qEnvironmentVariable("RUK_PLUGIN_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

CarregadorPacotes::CarregadorPacotes(QString pasta) : m_pasta(pasta.isEmpty() ? pastaPadrao() : std::move(pasta)) {}

CarregadorPacotes::~CarregadorPacotes() { descarregar(); }

QStringList CarregadorPacotes::carregar(const QStringList& nomes) {
    QStringList avisos;
    const QDir dir(m_pasta);
    for (const QString& nome : nomes) {
        // The list grows inside the loop, so a name repeated within one call is skipped too once
        // it has loaded.
        if (carregados().contains(nome, Qt::CaseInsensitive))
            continue;
        // QLibrary adds the platform's prefix and suffix (libnRukPk.so).
        auto lib = std::make_unique<QLibrary>(dir.filePath(nome));
        if (!lib->load()) {
            const QString aviso =
                existe(dir, nome)
                    ? QStringLiteral("Pacote %1 não carregado de %2: %3").arg(nome, QDir::toNativeSeparators(m_pasta), lib->errorString())
                    : QStringLiteral("Pacote %1 não encontrado em %2.").arg(nome, QDir::toNativeSeparators(m_pasta));
            qWarning().noquote() << aviso;
            avisos << aviso;
            continue;
        }
        using FnModulo = const char* (*)();
        auto fn = reinterpret_cast<FnModulo>(lib->resolve("nRukModulo"));
        // Copied into a QString, so the stored name does not point into the library after
        // unloading.
        QString mod = fn ? QString::fromUtf8(fn()) : QString();
        if (mod.isEmpty()) {
            const QString aviso = QStringLiteral("Pacote %1 não informa o seu módulo.").arg(nome);
            qWarning().noquote() << aviso;
            avisos << aviso;
        }
        // Kept even when the module name is empty: that only adds a warning.
        m_pacotes.push_back(Pacote{nome, mod, std::move(lib)});
    }
    return avisos;
}

void CarregadorPacotes::descarregar() {
    if (m_pacotes.empty())
        return;
    // Utility objects may have been made by a deliverable's code: they go before any library does.
    CriarUtilitarios().LiberarTodos();
    while (!m_pacotes.empty()) {
        // Destroying a QLibrary does not unload it, hence the explicit call.
        m_pacotes.back().lib->unload();
        m_pacotes.pop_back();
    }
}

QStringList CarregadorPacotes::carregados() const {
    QStringList out;
    for (const Pacote& p : m_pacotes)
        out << p.nome;
    return out;
}

QString CarregadorPacotes::modulo(const QString& nome) const {
    for (const Pacote& p : m_pacotes)
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p.modulo;
    return {};
}
