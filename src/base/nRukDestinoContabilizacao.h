#pragma once
// Where a posting run delivers its entry group: the accounting tables or one of three text files
// (the suite's import layout, the client firm's layout, the outside system's fixed-width layout).
// Destinations are plain objects made by the factory and owned by the run.
//
// A file destination can defer its delivery (SetEntregaAdiada): the file is then written under a
// temporary name beside its final one and takes the final name only at ConfirmarEntrega, which the
// run calls after its transaction commits; DescartarEntrega (or destroying the destination)
// removes it. Without deferral the file is replaced at once, never left half written.
#include "data/FieldMapper.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TGrupoLancamento;
class TnClientDataSet;
class TnDefinicao;
class TnField;

class TnRukDestinoContabilizacao {
public:
    virtual ~TnRukDestinoContabilizacao() = default;
    // Delivers the whole group; nothing happens for an empty group, and a group that does not
    // balance is refused before anything is written.
    virtual void ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const QString& arquivo) = 0;
    // Asks the person for what the destination needs beyond the entries.
    virtual void ColetarInformacoesAdicionais() = 0;

    void SetEntregaAdiada(bool adiada) { m_adiada = adiada; }
    bool EntregaAdiada() const { return m_adiada; }
    // The delivery becomes final (deferred files take their names). Nothing to do for the tables,
    // whose writes the caller's commit makes final.
    virtual void ConfirmarEntrega() {}
    virtual void DescartarEntrega() {}

private:
    bool m_adiada = false;
};

class TnRukFactoryDestinoContabilizacao {
public:
    // 1: the client firm's file when its integration is active, else the suite's import file;
    // 2: the outside system's file; any other value: the accounting tables.
    static std::unique_ptr<TnRukDestinoContabilizacao> CriarDestino(int tipoDestino);
};

class TnRukDestinoBancoDados : public TnRukDestinoContabilizacao {
public:
    void ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const QString& arquivo) override;
    void ColetarInformacoesAdicionais() override {}
};

// What the file destinations share: the file name, the writing and the deferred rename.
class TnRukDestinoArquivo : public TnRukDestinoContabilizacao {
public:
    ~TnRukDestinoArquivo() override;
    void ConfirmarEntrega() override;
    void DescartarEntrega() override;

    // The lines of the file for the group (what ProcessarGrupoLancamentos writes).
    virtual QStringList GerarLinhas(const TGrupoLancamento& grupo) = 0;
    void ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const QString& arquivo) override;
    // The file written for the name as typed (".txt" added unless it already ends so, any case).
    virtual QString NomeArquivo(const TGrupoLancamento& grupo, const QString& arquivo) const;

    // Files are Latin-1 (fixed widths count bytes) with CR LF line ends.
    static void GravarConteudoEmArquivo(const QStringList& linhas, const QString& caminho);
    // The clock of the job runner's file names; tests fix it.
    static void SetRelogio(std::function<QDateTime()> relogio);
    static QDateTime Agora();

private:
    QString m_temporario, m_final;
};

class TnRukDestinoArquivoZelmor : public TnRukDestinoArquivo {
public:
    void ColetarInformacoesAdicionais() override {}
    QStringList GerarLinhas(const TGrupoLancamento& grupo) override;
    // Under the job runner the first ".txt" becomes "_company_estab_ddmmyyyyhhmmss.txt".
    QString NomeArquivo(const TGrupoLancamento& grupo, const QString& arquivo) const override;

    static QString FmtDecimalPonto(double valor, int decimais = 2);
    static QString FmtCentroCusto(int natureza);
};

class TnRukDestinoArquivoOstrel : public TnRukDestinoArquivo {
public:
    void ColetarInformacoesAdicionais() override {}
    QStringList GerarLinhas(const TGrupoLancamento& grupo) override;
};

struct TMapDadosMorvo {
    TnField* CodigoEmpresaMorvo = nullptr;
    TnField* TipoDocumento = nullptr;
    TnField* NumeroDocumento = nullptr;
};

class TnRukDestinoArquivoMorvo : public TnRukDestinoArquivo {
public:
    TnRukDestinoArquivoMorvo();
    ~TnRukDestinoArquivoMorvo() override;
    // The dialog "Informações Adicionais para Arquivo Morvo"; cancelled, the values stay empty.
    void ColetarInformacoesAdicionais() override;
    QStringList GerarLinhas(const TGrupoLancamento& grupo) override;

    TnClientDataSet& cdsDadosMorvo() const { return *m_cds; }
    const TMapDadosMorvo& DadosMorvo() const { return m_dados; }
    // The value field: the value in cents, 15 digits (two implied decimals), a minus sign first.
    static QString FmtValor(double valor);

private:
    std::unique_ptr<TnClientDataSet> m_cds;
    std::vector<std::unique_ptr<TnDefinicao>> m_definicoes;
    TMapDadosMorvo m_dados;
};
