#pragma once
#include "forms/FormModels.h"
// The classification checker of the charts kept like a chart of accounts (locations, groups): dotted
// classifications whose rows are titles (synthetic) or leaves (analytic). It reads a chart once per
// foreign key (the company, as a rule) with a bound query and keeps it cached; the register tells it
// of every row it stores or deletes so the cache follows without re-reading.
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>

class Connection;

// The kind of a row: the type code of the charts minus one.
enum TnClassificationType { ctSintetica = 0, ctAnalitica = 1 };

// Texts of the framework that the chart registers raise.
inline const QString nRukSEmpresaNaoUsaLocalFisico = QStringLiteral("A empresa não utiliza Local Físico. Verifique a configuração da empresa!");
inline const QString nRukSFaltaConfigLocalFisico = QStringLiteral("É necessário configurar as máscaras do Local Físico antes de cadastrá-lo!");
inline const QString nRukSValidarPrimDigClassificacao = QStringLiteral(
    "A máscara do grupo %1 deve começar por \"9.\": o primeiro nível é o dígito do grupo!");
inline const QString nRukSFormatoMascGrupoInvalido = QStringLiteral(
    "Formato da máscara do grupo %1 inválido! Use apenas '9' e '.', sem níveis vazios, com até 30 caracteres.");
inline const QString nLuxSValidarPrimDigClassificacao = nRukSValidarPrimDigClassificacao;
inline const QString nLuxSFormatoMascGrupoInvalido = nRukSFormatoMascGrupoInvalido;

class TnClassification : public QObject {
    Q_OBJECT
public:
    explicit TnClassification(QObject* parent = nullptr);
    ~TnClassification() override;

    // ---- settings: column and table names (identifiers, never values)
    QString CampoClassificacao;  // "ClassifLocalFisico"
    QString CampoTipo;  // "TipoLocalFisico": 1 synthetic, 2 analytic
    QString ChaveEstrangeira;  // "CodigoEmpresa": one chart per value
    QString ChaveLocal;  // "CodigoLocalFisico": the row's own key
    QString Tabela;  // "LocalFisico"
    // The first level is the first character alone: a text with no dot after its first character
    // ("0123") hangs under that character ("0").
    bool PrimeiroNivel1 = false;
    // One-level rows may be analytic.
    bool PrimeiroNivelAnalitico = true;

    struct Mensagens {
        QString contaExistente;
        QString faltaTituloNivelAnterior;
        QString umNivelTitulo;
        QString faltaTitulo;
        QString contaNaoEncontrada;
        QString classificacaoDeTitulo;
        QString comSubordinadas;
    } msgs;

    void SetConnection(Connection* conexao);
    Connection* connection() const { return m_conexao; }
    // Inactive, every check passes and nothing is read.
    void SetAtivar(bool ativo) { m_ativo = ativo; }
    bool Ativar() const { return m_ativo; }

    // Each raises nException with one of the messages when the hierarchy would break.
    // `chaves`: the foreign key on insertion; the foreign and the local key on change and deletion.
    void CheckInsert(const QString& classificacao, TnClassificationType tipo, const QVariantList& chaves);
    void CheckUpdate(const QString& classificacao, TnClassificationType tipo, const QVariantList& chaves);
    void CheckDelete(const QVariantList& chaves);

    // The cache follows the register: a stored row (inserted or changed) and a deleted one.
    void AdicionarRegistro(const QVariant& chaveEstrangeira, const QString& classificacao, const QVariant& chaveLocal,
                           TnClassificationType tipo);
    void SincroDeletar(const QVariantList& chaves);
    // Forgets every cached chart; the next check reads again.
    void Refresh();

    // The classification one level up under these settings; empty for a top-level row.
    QString Pai(const QString& classificacao) const;
    int Niveis(const QString& classificacao) const;

private:
    struct Linha {
        QString chaveLocal;
        TnClassificationType tipo = ctSintetica;
    };
    struct Plano {
        std::map<QString, Linha> porClassificacao;  // sorted: the rows below X follow X
        QHash<QString, QString> porChave;  // local key -> classification
    };
    Plano& plano(const QVariant& chaveEstrangeira);
    Plano* planoCarregado(const QVariant& chaveEstrangeira);
    bool temSubordinadas(const Plano& p, const QString& classificacao) const;
    void verificarPosicao(const Plano& p, const QString& classificacao, TnClassificationType tipo, const QString& chaveLocal) const;
    static QString texto(const QVariant& v);

    Connection* m_conexao = nullptr;
    bool m_ativo = false;
    QHash<QString, Plano> m_planos;  // by foreign-key text
};

// The checker's messages as the charts give them.
void ConfigurarMsgClassification(TnClassification& classificacao);

// ---- the nine group masks of a chart (MASCGRUPO1 … MASCGRUPO9)

// "MASCGRUPO1, MASCGRUPO2, …, MASCGRUPO9", as the registers read them.
QString ColunasMascGrupo();
// The group of a classification: its first character as a digit; an empty text or a non-digit counts
// as group 1, a leading 0 is group 0 (which has no mask).
int GrupoClassificacao(const QString& classificacao);
// The mask of group n from the cached masks (null, or a list of the nine in group order): empty unless
// the first mask is set and n lies in 1 … 9.
QString MascaraGrupo(const QVariant& mascaras, int grupo);
// The keys of a classification edit that reshape its text: digits of the main row and of the keypad,
// the keypad's decimal key, comma, full stop and the Brazilian keypad separator.
bool TeclaClassificacao(int tecla);
// A released key on a classification edit: a reshaping key gives the edit the text shaped by the mask
// of the text's group (from `mascaras`, the cached nine) and puts the caret at the end.
void AplicarTeclaClassificacao(TnTeclaSolta& tecla, const QVariant& mascaras);
// The text a classification field stores: shaped by its group's mask when the group has one.
QString TextoClassificacao(const QString& texto, const QVariant& mascaras);

enum class ProblemaMascara { Nenhum, PrimeirosCaracteres, Formato };
// A group mask begins with "9." (the group digit) and passes ValidarMascaraPlanoContas.
ProblemaMascara VerificarMascaraGrupo(const QString& mascara);
