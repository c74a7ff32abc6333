/*
 * Keeps one process-wide table of field templates, filled with the built-in entries on first use
 * and open to changes afterwards. Small builder functions layer a template: type and control
 * first, then number or text sizes, then the lookup of a register code. The public methods work on
 * the table under its mutex, and templates go in and out by value, so a definition already handed
 * out stays as it was when its entry is replaced or removed. NovaDefinicao turns a template into a
 * field's own definition.
 */
#include "fields/Dicionario.h"

#include "core/Exceptions.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

using Tipo = TnDefinicao::TipoDado;
using Ctrl = TnDefinicao::Controle;

TnDefinicao entrada(Tipo tipo, Ctrl controle, const QString& label = {}) {
    TnDefinicao d;
    d.tipo = tipo;
    d.controle = controle;
    d.label = label;
    return d;
}

// The control is Edit until a caller replaces it, as codigo does. Only the display format is set
// here; the edit format stays empty unless the entry fills it, as DICVALOR does.
TnDefinicao numero(Tipo tipo, int digitos, int decimais, const QString& formato, const QString& label = {}) {
    TnDefinicao d = entrada(tipo, Ctrl::Edit, label);
    d.digitos = digitos;
    d.decimais = decimais;
    d.formatoExibicao = formato;
    return d;
}

TnDefinicao texto(int tamanho, Ctrl controle = Ctrl::Edit, const QString& label = {}) {
    TnDefinicao d = entrada(Tipo::String, controle, label);
    d.tamanho = tamanho;
    return d;
}

// Builds a whole-number code. An empty modulo leaves a plain Edit with an inactive lookup, as for
// CODIGOUSUARIO; a module name makes it a LinkEdit. camposLocais is left empty, so
// ListaCamposLocais falls back to the key names.
TnDefinicao codigo(Tipo tipo, int digitos, const QString& label, const QString& modulo, const QString& chaves, const QString& resultado,
                   const QString& filtro = {}) {
    TnDefinicao d = numero(tipo, digitos, 0, QString(), label);
    d.controle = modulo.isEmpty() ? Ctrl::Edit : Ctrl::LinkEdit;
    // TextoValido therefore accepts "120" and refuses "-5" and "1.5".
    d.caracteresValidos = QStringLiteral("0123456789");
    d.lookup.modulo = modulo;
    d.lookup.chaves = chaves;
    d.lookup.campoResultado = resultado;
    d.lookup.filtro = filtro;
    return d;
}

struct Registro {
    // Locked by the methods of TnDicionario, not by por. QMutex is not recursive by default, so
    // locking it again inside por would deadlock Register.
    QMutex mutex;
    QHash<QString, TnDefinicao> entradas;  // by upper-case name

    void por(const QString& nome, TnDefinicao d) {
        // Keeps the spelling as registered, while the key is upper case: "CodigoBem" is found
        // under CODIGOBEM and still listed as written.
        d.dicionario = nome;
        // QHash::emplace replaces the value of a key already present, which lets a later
        // registration take over an entry.
        entradas.emplace(nome.toUpper(), std::move(d));
    }

    // Runs inside the initialization of the static in registro(), before another thread can obtain
    // the object, so no lock is needed. It must use por directly: TnDicionario::Register would
    // enter registro() again while the static is still being built.
    Registro() {
        // Dates, values and plain kinds.
        TnDefinicao data = entrada(Tipo::Date, Ctrl::Data);
        data.formatoExibicao = QStringLiteral("dd/mm/yyyy");
        data.formatoEdicao = QStringLiteral("dd/mm/yyyy");
        por(QStringLiteral("DICDATA"), data);

        TnDefinicao mesAno = entrada(Tipo::Date, Ctrl::MesAno);
        mesAno.formatoExibicao = QStringLiteral("mm/yyyy");
        mesAno.formatoEdicao = QStringLiteral("mm/yyyy");
        por(QStringLiteral("DICDATAMESANO"), mesAno);

        TnDefinicao valor = numero(Tipo::Float, 16, 2, QStringLiteral("###,###,##0.00"));
        // Editing uses no thousands grouping, unlike the display format.
        valor.formatoEdicao = QStringLiteral("0.00");
        por(QStringLiteral("DICVALOR"), valor);

        TnDefinicao simNao = texto(1, Ctrl::Combo);
        simNao.nomesValores = QStringLiteral("Sim=1;Não=0");
        por(QStringLiteral("DICSIMNAO"), simNao);

        // Same pair of values as DICSIMNAO, but stored as a number and starting at 0 instead of
        // being one character of text.
        TnDefinicao selecionado = entrada(Tipo::SmallInt, Ctrl::CheckBox);
        selecionado.nomesValores = QStringLiteral("Sim=1;Não=0");
        selecionado.valorPadrao = 0;
        por(QStringLiteral("DICSELECIONADO"), selecionado);

        por(QStringLiteral("DICTEXTO"), texto(100));
        TnDefinicao numerico = numero(Tipo::LargeInt, 15, 0, QString());
        numerico.caracteresValidos = QStringLiteral("0123456789");
        por(QStringLiteral("DICNUMERICO"), numerico);

        TnDefinicao inteiro4 = numero(Tipo::Integer, 4, 0, QString());
        // The bounds agree with the four digits: DentroDaFaixa accepts 9999 and refuses 10000.
        // DICINTEGER below has no bounds.
        inteiro4.minimo = 0;
        inteiro4.maximo = 9999;
        por(QStringLiteral("DICINTEIRO4"), inteiro4);
        TnDefinicao inteiro6 = numero(Tipo::Integer, 6, 0, QString());
        inteiro6.minimo = 0;
        inteiro6.maximo = 999999;
        por(QStringLiteral("DICINTEIRO6"), inteiro6);
        por(QStringLiteral("DICINTEGER"), numero(Tipo::Integer, 10, 0, QString()));

        TnDefinicao salvar = texto(255, Ctrl::SalvarArquivo);
        // With one '=' and no ';' this parses as a single pair, and FiltroArquivo returns
        // everything after the '='.
        salvar.nomesValores = QStringLiteral("Filter=Arquivo Texto(*.txt)|*.txt|Todos|*.*");
        por(QStringLiteral("DICARQUIVOSALVAR"), salvar);
        por(QStringLiteral("DICDIRETORIO"), texto(255, Ctrl::Diretorio));
        por(QStringLiteral("LISTA"), texto(255, Ctrl::Combo));

        // Codes of the registers, with the lookups that show their names.
        por(QStringLiteral("CODIGOEMPRESA"), codigo(Tipo::SmallInt, 4, QStringLiteral("Empresa"), QStringLiteral("nOrqDCEmpresa"),
                                                    QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NOMEEMPRESA")));
        por(QStringLiteral("CODIGOESTAB"), codigo(Tipo::SmallInt, 4, QStringLiteral("Estabelecimento"), QStringLiteral("nOrqDCEstab"),
                                                  QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"), QStringLiteral("NOMEESTAB")));
        TnDefinicao bem = codigo(Tipo::Integer, 10, QStringLiteral("Bem"), QStringLiteral("nRukDCRUKBEM"),
                                 QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("DESCRICAOCOMPLETA"));
        // Must be set before por, which stores a copy.
        bem.gerador = QStringLiteral("GEN_CODIGOBEM");
        por(QStringLiteral("CODIGOBEM"), bem);
        por(QStringLiteral("CODIGOBEMCONTACONTABIL"), codigo(Tipo::Integer, 10, QString(), {}, {}, {}));
        por(QStringLiteral("CODIGOUSUARIO"), codigo(Tipo::Integer, 6, QStringLiteral("Usuário"), {}, {}, {}));
        por(QStringLiteral("CODIGOGRUPO"), codigo(Tipo::Integer, 10, QStringLiteral("Grupo"), QStringLiteral("nRukDCRukGrupo"),
                                                  QStringLiteral("CODIGOEMPRESA;CODIGOGRUPO"), QStringLiteral("DESCRICAO")));
        por(QStringLiteral("CODIGOCENTROCUSTO"),
            codigo(Tipo::Integer, 10, QStringLiteral("Centro de Custo"), QStringLiteral("nLuxDCCentroCusto"),
                   QStringLiteral("CODIGOEMPRESA;CODIGOCENTROCUSTO"), QStringLiteral("DESCRICAO")));
        por(QStringLiteral("CODIGOLOCALFISICO"), codigo(Tipo::Integer, 10, QStringLiteral("Local Físico"), QStringLiteral("nRukDCLocalFisico"),
                                                        QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), QStringLiteral("DESCRICAO")));
        const TnDefinicao conta = codigo(Tipo::LargeInt, 15, QStringLiteral("Conta Contábil"), QStringLiteral("nLuxDCPlanoEspec"),
                                         QStringLiteral("CODIGOEMPRESA;CONTACTB"), QStringLiteral("DESCRICAOCONTA"));
        por(QStringLiteral("CONTACTB"), conta);
        por(QStringLiteral("CONTACTBIMOB"), conta);
        por(QStringLiteral("CODIGOHISTCTBATIVO"),
            codigo(Tipo::Integer, 6, QStringLiteral("Histórico Contábil"), QStringLiteral("nLuxDCHistoricoCtb"),
                   QStringLiteral("CODIGOEMPRESA;CODIGOHISTCTB"), QStringLiteral("DESCRHISTCTB")));
        TnDefinicao seq = numero(Tipo::SmallInt, 4, 0, QString());
        seq.caracteresValidos = QStringLiteral("0123456789");
        por(QStringLiteral("SEQSMALLINT"), seq);
        por(QStringLiteral("REGRACALCULORUK"), texto(100, Ctrl::Edit, QStringLiteral("Regra de Cálculo")));
        por(QStringLiteral("CODIGOTABCTBRUK"), codigo(Tipo::Integer, 6, QStringLiteral("Tabela Contábil"), QStringLiteral("nRukDCRukTabelaCtb"),
                                                      QStringLiteral("CODIGOEMPRESA;CODIGOTABCTBRUK"), QStringLiteral("DESCRICAO")));
        const QString operacoes = QStringLiteral("nRukDCRukControleOperacao");
        por(QStringLiteral("CODIGOCONTROLEOPERACAO"), codigo(Tipo::LargeInt, 15, QStringLiteral("Operação"), operacoes,
                                                             QStringLiteral("CODIGOCONTROLEOPERACAO"), QStringLiteral("DATAOPERACAO")));
        // Uses the same lookup module and key as CODIGOCONTROLEOPERACAO; the filter narrows the
        // choice to operations that appear in the table of its subquery. CODIGOCONTROLETRANSF does
        // likewise with its own table.
        por(QStringLiteral("CODIGOCONTROLEBAIXA"),
            codigo(Tipo::LargeInt, 15, QStringLiteral("Baixa"), operacoes, QStringLiteral("CODIGOCONTROLEOPERACAO"),
                   QStringLiteral("DATAOPERACAO"),
                   QStringLiteral("CODIGOCONTROLEOPERACAO IN (SELECT CODIGOCONTROLEBAIXA FROM RUKBAIXABEMCONTACONTABIL)")));
        por(QStringLiteral("CODIGOCONTROLETRANSF"),
            codigo(Tipo::LargeInt, 15, QStringLiteral("Transferência"), operacoes, QStringLiteral("CODIGOCONTROLEOPERACAO"),
                   QStringLiteral("DATAOPERACAO"),
                   QStringLiteral("CODIGOCONTROLEOPERACAO IN (SELECT CODIGOCONTROLETRANSF FROM RUKTRANSFBEMCONTACONTABIL)")));
        const TnDefinicao cst = codigo(Tipo::SmallInt, 2, QStringLiteral("CST"), QStringLiteral("nOrqDCCodigoCSTEnt"),
                                       QStringLiteral("CODIGOCST"), QStringLiteral("DESCRICAOCST"));
        por(QStringLiteral("CSTPISCOFINSENT"), cst);
        // Differs from CSTPISCOFINSENT only in the lookup module.
        TnDefinicao cstSaida = cst;
        cstSaida.lookup.modulo = QStringLiteral("nOrqDCCodigoCST");
        por(QStringLiteral("CSTPISCOFINS"), cstSaida);
        // Starts from the CST copy, so the LinkEdit control and the digits-only rule carry over;
        // being text, it can hold a leading zero such as "041".
        TnDefinicao situacao = cst;
        situacao.tipo = Tipo::String;
        situacao.tamanho = 3;
        situacao.label = QStringLiteral("Situação Tributária");
        situacao.lookup.modulo = QStringLiteral("nOrqDCSituacaoTributaria");
        situacao.lookup.chaves = QStringLiteral("CODIGOSITUACAOTRIBUTARIA");
        situacao.lookup.campoResultado = QStringLiteral("DESCRICAO");
        por(QStringLiteral("CODIGOSITUACAOTRIBUTARIA"), situacao);

        TnDefinicao apuracao = entrada(Tipo::SmallInt, Ctrl::Combo);
        // The stored value is the number: 62 shows as "Bebidas Frias Cervejas", and the default 0
        // as "Demais Receitas".
        apuracao.nomesValores = QStringLiteral("Demais Receitas=0;Bebidas Frias Cervejas=62;Bebidas Frias Demais Bebidas=63");
        apuracao.valorPadrao = 0;
        por(QStringLiteral("TIPOAPURACAOEFD"), apuracao);

        TnDefinicao modelo = texto(2, Ctrl::LinkEdit, QStringLiteral("Modelo"));
        // Unlike the numeric codes, this one has no character restriction, so letters are
        // accepted.
        modelo.maiusculas = true;
        modelo.lookup.modulo = QStringLiteral("nOrqDCModeloDocumento");
        modelo.lookup.chaves = QStringLiteral("CDMODELO");
        modelo.lookup.campoResultado = QStringLiteral("DESCRICAO");
        modelo.lookup.semAbrirCadastro = true;
        por(QStringLiteral("CDMODELOSPED"), modelo);
    }
};

Registro& registro() {
    // C++ initializes a local static once, even when several threads arrive together.
    static Registro r;
    return r;
}

}  // namespace

void TnDicionario::Register(const QString& nome, TnDefinicao entrada) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    r.por(nome, std::move(entrada));
}

void TnDicionario::UnRegister(const QString& nome) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    // An unknown name is ignored.
    r.entradas.remove(nome.toUpper());
}

bool TnDicionario::Existe(const QString& nome) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    return r.entradas.contains(nome.toUpper());
}

std::optional<TnDefinicao> TnDicionario::Entrada(const QString& nome) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    const auto it = r.entradas.constFind(nome.toUpper());
    if (it == r.entradas.cend())
        return std::nullopt;
    // The copy is made before the lock is released, so no reference into the hash escapes that a
    // later change could invalidate.
    return *it;
}

TnDefinicao TnDicionario::NovaDefinicao(const QString& campo, const QString& entrada) {
    std::optional<TnDefinicao> d = Entrada(entrada);
    // A wrong entry name stops here instead of yielding a blank definition.
    if (!d)
        throw nException(QStringLiteral("Entrada \"%1\" não encontrada no dicionário de dados.").arg(entrada));
    d->nome = campo;
    return *d;
}

QStringList TnDicionario::Nomes() {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    QStringList nomes;
    for (auto it = r.entradas.cbegin(); it != r.entradas.cend(); ++it)
        nomes.append(it->dicionario);
    // QHash has no defined order, so sorting keeps the list stable.
    nomes.sort(Qt::CaseInsensitive);
    return nomes;
}
