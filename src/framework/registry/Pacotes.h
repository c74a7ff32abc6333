#pragma once
// The deliverables are shared libraries loaded beside the program; their classes register while
// loading (static registrars) and unregister while unloading. Each one carries its version block's
// "Modulo" entry, read through the exported C function nRukModulo.
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// In exactly one source file of a deliverable: RUK_PACOTE("npmnRuk")
#define RUK_PACOTE(modulo) \
    extern "C" Q_DECL_EXPORT const char* nRukModulo() { return modulo; }

class CarregadorPacotes {
public:
    // The deliverables in the order they are loaded.
    static QStringList pacotesPadrao();
    // The folder they are looked for in: RUK_PLUGIN_DIR, else the program's own folder.
    static QString pastaPadrao();

    explicit CarregadorPacotes(QString pasta = {});
    ~CarregadorPacotes();  // unloads
    CarregadorPacotes(const CarregadorPacotes&) = delete;
    CarregadorPacotes& operator=(const CarregadorPacotes&) = delete;

    // Loads in the order given; a missing or broken library is a warning (returned and logged), not an error.
    QStringList carregar(const QStringList& nomes = pacotesPadrao());
    // Frees the utility objects, then unloads in the reverse order.
    void descarregar();

    const QString& pasta() const { return m_pasta; }
    QStringList carregados() const;
    // The "Modulo" entry of a loaded deliverable ("npmnRuk"); empty when not loaded.
    QString modulo(const QString& nome) const;

private:
    struct Pacote {
        QString nome;
        QString modulo;
        std::unique_ptr<QLibrary> lib;
    };
    QString m_pasta;
    std::vector<Pacote> m_pacotes;
};
