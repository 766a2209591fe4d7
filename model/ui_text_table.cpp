// Danish texts of the numbered user-interface messages and captions.
// Kept in ascending order of number: GetUIText looks them up by binary search.
// %1, %2 and %3 take TextParams[0], [1] and [2]; a backslash followed by "n"
// becomes a line break when the text is shown in a message box.
#include "model/ui_text_table.h"

const TUITextEntry DanishUITexts[] = {
    // main window
    {0, "&Om..."},
    // search and replace
    {2, "Godkend alle ændringer"},
    {3, "Godkend ændring"},
    // words shared by several windows
    {5, "Aktiv"},
    // timetable views
    {8, "Tilføj bogmærke"},
    // printing
    {12, "Frie positioner"},
    // fault list and logic report
    {13, "Tilladt"},
    // resource editor
    {14, "Tilladt fritid"},
    {15, "Tilladt mødetid"},
    // timetable views
    {16, "Alle"},
    // fault list and logic report
    {17, "Kontrollerer ressourcer"},
    // resource editor
    {18, "Vil du slette %1 (%2)?"},
    // printing
    {19, "Sidste time med lektioner"},
    // main window
    {21, "Frys mødetider"},
    // automatic planning
    {27, "Autopiloten lægger grelo i fire runder og skifter selv vægtningen af fejltyperne fra runde til runde."},
    {28, "Først rettes de vigtigste fejl; de følgende runder forbedrer resten, mens det opnåede holdes fast."},
    {29, "Du kan stoppe lægningen når som helst. Det bedste resultat indtil da bliver stående i grelo."},
    // main window
    {32, "Automatisk backup"},
    // opening, saving and backup
    {34, "Der opstod en uventet fejl, og data er muligvis ikke skrevet korrekt.\\nGem dit arbejde under et nyt navn, og kontrollér resultatet."},
    // bindings
    {36, "En klasse mangler en lektion midt i bindingen. Alle klasser skal have en lektion i hver time af bindingen."},
    {37, "To hold i bindingen har fælles medlemsklasser."},
    {38, "En klasse mangler en lektion i bindingens sidste time."},
    {39, "En klasse mangler en lektion i bindingens første time."},
    {40, "Ret binding"},
    {41, "Redaktionsbord"},
    {42, "Bindingsindberetning"},
    // search and replace
    {43, "Bindingsstatus"},
    // timetable views
    {44, "Blokering"},
    // words shared by several windows
    {46, "Blå attraktor"},
    {47, "Blå blokering"},
    // printing
    {48, "Grelobog"},
    // words shared by several windows
    {50, "Annuller"},
    // search and replace
    {51, "Aktivering..."},
    // printing
    {53, "Vis udskrift"},
    // bindings
    {55, "Udskriv &alle"},
    // search and replace
    {58, "Erstat"},
    {59, "Nulstil"},
    // automatic planning
    {62, "Minimer"},
    // import and export
    {65, "Grelotype"},
    {66, "Periodegrelo"},
    {67, "Dagene har datoer i navnet; hver dag eksporteres til sin egen dato."},
    {68, "Ugegrelo"},
    {69, "Ugen gentages hver uge i den valgte periode."},
    {70, "Grelo kan ikke eksporteres som periodegrelo."},
    {71, "Grelo kan ikke eksporteres som ugegrelo."},
    // bindings
    {72, "Der kan ikke kopieres, mens der ligger lektioner på redaktionsbordet."},
    // resource editor
    {73, "Et lokale, der er en lokalegruppe eller hører til en, kan ikke slettes. Fjern det først fra gruppen."},
    {74, "Læreren er hovedlærer for en klasse og kan ikke slettes."},
    {75, "Standardressourcer kan ikke slettes."},
    {76, "Klassen er medlem af et hold og kan ikke slettes."},
    {77, "Ressourcen bruges i en eller flere bindinger og kan ikke slettes."},
    // opening, saving and backup
    {78, "Filen %1 kunne ikke åbnes."},
    // timetable views
    {81, "Skift til"},
    // words shared by several windows
    {82, "Vælg ny"},
    // bindings
    {83, "Kopier binding"},
    // words shared by several windows
    {87, "Klasse"},
    {88, "Klasse"},
    {90, "Klasser"},
    // resource editor
    {91, "<Klik på knappen for at tilføje klasser>"},
    // words shared by several windows
    {93, "Luk"},
    // main window
    {94, "Luk grelo..."},
    // words shared by several windows
    {96, "Farver"},
    // printing
    {98, "Kommentar"},
    // words shared by several windows
    {100, "Bekræft"},
    // search and replace
    {101, "Lokalerne i lokalegruppen ligger på forskellige matrikler. Vil du fortsætte?"},
    // automatic planning
    {102, "Både \"%1\" og \"%2\" er slået til, og de to kan modarbejde hinanden.\\nVil du starte lægningen alligevel?"},
    // timetable views
    {104, "Sammenkobl"},
    // bindings
    {105, "Dan binding"},
    // automatic planning
    {106, "Fortsæt lægning"},
    // bindings
    {107, "Styr bindingsliste"},
    {108, "Lad denne liste styre bindingslisten (Ctrl+klik: kombinér flere lister som filter)"},
    // resource editor
    {109, "Timekontroltal"},
    // words shared by several windows
    {110, "Kopier"},
    // main window
    {115, "Opret nyt grelo..."},
    // words shared by several windows
    {116, "Nyt grelo"},
    // bindings
    {119, "Klip ud"},
    // fault list and logic report
    {123, "Dag"},
    // printing
    {124, "Dagsbaseret"},
    // settings and day names
    {126, "Lav dagnavne"},
    // import and export
    {127, "Dag %1 (%2) har en dato i navnet. Et ugegrelo må ikke have daterede dagnavne."},
    {128, "Alle dagnavne skal indeholde en dato, og datoerne skal være stigende."},
    // words shared by several windows
    {129, "Dage"},
    {132, "Slet binding"},
    // main window
    {133, "Slet alle bindinger"},
    // words shared by several windows
    {134, "Slet blokering"},
    // search and replace
    {135, "Slet viste bindinger"},
    {136, "Vil du slette alle viste bindinger? Placerede bindinger tages først ud af grelo."},
    // timetable views
    {139, "Skriv en forklaring til bogmærket:"},
    // bindings
    {140, "Deaktiveret"},
    // words shared by several windows
    {141, "Opløs binding"},
    {143, "Opløs til enkelttimer"},
    {145, "Opløs til primære bindinger"},
    // bindings
    {146, "Grelotimer"},
    {147, "Fordeling i modulstørrelser"},
    // resource editor
    {152, "Der findes allerede en ressource af samme art med disse initialer."},
    {153, "Tidligste fri"},
    {154, "Tidligste fri (pr. dag)"},
    // words shared by several windows
    {155, "Ret"},
    {156, "Andet..."},
    // fault list and logic report
    {157, "Ingen timer på en mødedag"},
    {158, "Møder ikke hovedlæreren %1"},
    // main window
    {159, "Tøm greloer"},
    // import and export
    {161, "Slutdatoen ligger efter grelos sidste dag (%1)."},
    {162, "Startdatoen ligger efter slutdatoen."},
    // words shared by several windows
    {163, "Fejl"},
    // timetable views
    {165, "De to markerede lektioner hører ikke til samme binding."},
    // automatic planning
    {166, "Resultatfilerne til serielægningen kunne ikke oprettes. Kontrollér, at der kan skrives i grelo-mappen."},
    // opening, saving and backup
    {167, "Den automatiske backup til %1 mislykkedes."},
    // timetable views
    {168, "Begge markerede felter skal indeholde en lektion."},
    {169, "Markér præcis to felter over hinanden i samme kolonne for at dele en binding."},
    // settings and day names
    {170, "Antal timer pr. dag kan ikke være mindre end den længste binding (%1 timer)."},
    // opening, saving and backup
    {171, "Fejl ved indlæsning af %1:"},
    // main window
    {173, "Afslut"},
    // import and export
    {179, "Eksporter..."},
    {180, "Eksporten er gennemført."},
    {181, "Eksporter til kalender"},
    // automatic planning
    {183, "Vis grelo"},
    // timetable views
    {184, "Status"},
    // fault list and logic report
    {185, "Fejltype"},
    // opening, saving and backup
    {186, "Filen kunne ikke oprettes på drev %1. Kontrollér, at drevet findes, og at filen ikke er skrivebeskyttet."},
    // words shared by several windows
    {187, "Navnet må ikke indeholde tegnet %1."},
    // main window
    {192, "&Filer"},
    // automatic planning
    {194, "%1 bindinger kunne ikke placeres. Den første tilhører klasse %2."},
    // fault list and logic report
    {197, "For tidligt fri"},
    // search and replace
    {198, "Første ledige lokale i gruppen"},
    // words shared by several windows
    {199, "Første dato"},
    // fault list and logic report
    {203, "Fundet"},
    {204, "Mellemtime"},
    // printing
    {205, "Mellemtimer"},
    // settings and day names
    {208, "Fredag"},
    // opening, saving and backup
    {209, "Der opstod en fejl under skrivning til drev %1. Filen er muligvis ikke gemt korrekt."},
    // printing
    {211, "Udskriver..."},
    // timetable views
    {213, "Vælgeliste"},
    // main window
    {219, "&Hjælp"},
    {220, "Hjælpeindeks"},
    // automatic planning
    {222, "høj"},
    // timetable views
    {223, "Farvematch"},
    // main window
    {224, "Bindinger"},
    {226, "Fyld greloer"},
    {228, "Logikrapport"},
    {229, "Oversigtsgrelo"},
    {230, "Hent grelo"},
    {231, "Automatisk lægning"},
    {232, "Udskriv"},
    {233, "Ressourcer"},
    {235, "Normalgrelo"},
    // timetable views
    {236, "Placerede timer / timer i alt"},
    // main window
    {238, "Venter"},
    // search and replace
    {239, "Nogle af de viste bindinger er placeret i grelo og bliver ikke ændret. Vil du fortsætte med de øvrige?"},
    // resource editor
    {240, "Initialer skal udfyldes."},
    {241, "Værdien skal ligge mellem %1 og %2. Den er sat til %3."},
    // import and export
    {242, "Lokalegruppe ikke overført:"},
    {243, "Import gennemført"},
    // main window
    {244, "Importer fra andet grelo"},
    // words shared by several windows
    {246, "Inaktiv"},
    // settings and day names
    {247, "Medtag weekender"},
    // words shared by several windows
    {248, "Meddelelse"},
    // main window
    {250, "Fyld greloer"},
    // automatic planning
    {251, "Initialiserer..."},
    // main window
    {254, "Indberetning"},
    // import and export
    {255, "Filen er indlæst. Opret nu et nyt grelo til de importerede data."},
    // resource editor
    {258, "Max. mødetimer pr. uge skal være tomt, et tal eller timer:minutter (f.eks. 37:30)."},
    // settings and day names
    {259, "Skriv ringetiden som tt:mm-tt:mm, f.eks. 08:00-08:45, uden overlap med andre timer."},
    // timetable views
    {260, "Opstil lærerens klasser"},
    {261, "Opstil klassens lærere"},
    // bindings
    {262, "Kontroltimetal"},
    // search and replace
    {263, "Søg kun blandt delklassebindinger"},
    // bindings
    {264, "Marker binding med * (delklasse)"},
    // words shared by several windows
    {268, "Sidste dato"},
    // resource editor
    {269, "Seneste møde"},
    {271, "Seneste møde (pr. dag)"},
    // main window
    {280, "Vil du afslutte programmet?"},
    // words shared by several windows
    {282, "Time"},
    {284, "Timer"},
    // timetable views
    {288, "Liste"},
    // main window
    {290, "Importer farver fra andet grelo"},
    // words shared by several windows
    {292, "Hent valg"},
    // main window
    {295, "Hent grelo..."},
    // timetable views
    {296, "Globaltekst"},
    // fault list and logic report
    {298, "For mange matrikelskift"},
    // settings and day names
    {299, "Husk at angive matrikel for lokalerne og de tilladte matrikelskift efter hver time."},
    // fault list and logic report
    {300, "Ulovligt matrikelskift"},
    // settings and day names
    {302, "Når flere matrikler slås fra, nulstilles alle matrikeloplysninger i grelo. Vil du fortsætte?"},
    // main window
    {310, "Lås greloer"},
    // timetable views
    {311, "Lås"},
    // fault list and logic report
    {312, "%1: En attraktor ligger i klassens tilladte mødetidsrum."},
    {313, "%1: En attraktor ligger i klassens tilladte fritidsrum."},
    {314, "Bindingernes mulige placeringer giver færre brugbare timer end ressourcens lektioner."},
    {315, "En attraktor ligger i en time, hvor lokalegruppen allerede er fuldt belagt."},
    {316, "%1, time %2: Blokeringen strider mod klassens tilladte fritid."},
    {317, "%1, time %2: Blokeringen strider mod klassens tilladte mødetid."},
    {318, "%1, time %2: En lektion ligger i en låst time."},
    {319, "Lokalegruppen mangler lokaler i en blokeret time."},
    // main window
    {320, "Logikrapport"},
    // fault list and logic report
    {321, "To eller flere låste lektioner i samme fag ligger på samme dag."},
    {322, "En låst lektion ligger i en blokeret time."},
    {323, "Låste lektioner overstiger kapaciteten i en time."},
    {324, "Summen af de maksimale timer pr. dag er mindre end antallet af lektioner."},
    {325, "(låste lektioner fylder allerede mere end tilladt)"},
    {326, "(lektionerne kræver mere tid end tilladt)"},
    {327, "Max. mellemtimer er mindre end mindstetallet for samlede mellemtimer."},
    {328, "Summen af minimumstimer på mødedagene er større end antallet af lektioner."},
    {329, "%1: Den tilladte fritid ligger før den tilladte mødetid."},
    {331, "Max. timer pr. dag (%1) er færre end timerne fra seneste møde til tidligste fri."},
    {334, "%1: Tilladt mødetid og fritid giver plads til færre end %2 timer."},
    {335, "%1: Tilladt mødetid og fritid passer ikke med mindst %2 timer, dagens længde og max. timer med mellemtimer."},
    {336, "Et fag med fagrepetition kan kun placeres på færre dage, end det har lektioner."},
    {337, "Faget %1 har kun én lektion med reglen Følgedage."},
    {338, "Kun %1 brugbare timer til %2 lektioner."},
    {339, "%1: Kun %3 brugbare timer, men mindst %2 timer kræves."},
    {340, "Der er færre bindinger end mødedage."},
    {341, "Der er færre bindinger med hovedlæreren end mødedage."},
    {342, "Et fag med fagrepetition har flere lektioner, end ugen har dage."},
    {343, "%2 bindinger skal ligge først på dagen, men der er kun %1 dage."},
    {344, "%2 bindinger skal ligge sidst på dagen, men der er kun %1 dage."},
    {345, "Faget %1 har %2 lektioner med reglen Spredte dage; det er for mange til %3 dage."},
    {347, "%2 bindinger skal ligge først eller sidst på dagen, men der er kun plads til %1."},
    {348, "har matrikelskift inden for sig selv."},
    {349, "er længere end max. timer pr. dag."},
    {350, "har ingen tilladt placering (%1 timer)."},
    {351, "Timekontroltallet %1 svarer ikke til de %2 lektioner."},
    // automatic planning
    {352, "lav"},
    // main window
    {354, "Fortryd"},
    // bindings
    {355, "Der er ikke nok ledige enkeltbindinger at genbruge. Skal der oprettes nye bindinger til kopien?"},
    // resource editor
    {359, "Vælg holdets klasser"},
    {360, "Vælg lokalegruppens lokaler"},
    {361, "Max. mellemtimer"},
    {362, "Max. timer pr. dag"},
    {363, "Max. timer denne dag"},
    // fault list and logic report
    {364, "Max. mødetimer pr. uge overskredet"},
    // import and export
    {366, "medlemmer"},
    // main window
    {367, "Eksporter til CSV-fil"},
    {368, "Importer fra CSV-fil"},
    {369, "Eksporter til kalender"},
    // resource editor
    {371, "Min. timer pr. dag"},
    {372, "Min. timer denne dag"},
    {376, "Et hold skal have mindst én klasse."},
    // search and replace
    {377, "Modulstørrelse"},
    // settings and day names
    {378, "Mandag"},
    // bindings
    {379, "Der kan kun vælges flere ressourcer i én liste ad gangen."},
    // printing
    {380, "Udskriften kunne ikke beregnes. Kontrollér feltstørrelser og margener."},
    {381, "Vælg mindst én ressource."},
    // words shared by several windows
    {383, "Oversigtsgrelo"},
    // main window
    {384, "Oversigtsgrelo"},
    // resource editor
    {387, "Møde"},
    {388, "Møde denne dag"},
    // printing
    {389, "Navn"},
    // bindings
    {390, "Næste"},
    // built-in resources and rules
    {392, "Ingen klasse"},
    // fault list and logic report
    {393, "Logikrapporten fandt ingen problemer."},
    // built-in resources and rules
    {400, "Intet lokale"},
    {401, "Ingen regel"},
    {402, "Intet fag"},
    // main window
    {403, "Intet grelo åbent"},
    // built-in resources and rules
    {405, "Ingen lærer"},
    // search and replace
    {406, "Der blev ikke dannet nogen blokke."},
    // automatic planning
    {407, "Der er ingen placerede, ulåste lektioner at lægge. Placer først bindingerne (Fyld greloer)."},
    // bindings
    {408, "Vælg først en binding."},
    {410, "Antal kopier:"},
    // fault list and logic report
    {412, "Overbelægning"},
    {413, "Overbelægning i lokalegruppe"},
    // words shared by several windows
    {414, "OK"},
    // opening, saving and backup
    {416, "Indlæser grelo..."},
    // words shared by several windows
    {418, "Indstillinger"},
    // main window
    {421, "Filen %1 findes allerede. Vil du overskrive den?"},
    // automatic planning
    {422, "Der findes allerede resultatfiler fra en serielægning. Vil du overskrive dem?"},
    // bindings
    {424, "Sæt ind"},
    // words shared by several windows
    {425, "Periode"},
    // settings and day names
    {426, "Periodelængde"},
    // words shared by several windows
    {427, "Perioder"},
    // automatic planning
    {428, "Automatisk lægning"},
    // timetable views
    {433, "Enkeltbinding"},
    // printing
    {435, "Udskriv"},
    {436, "&Udskriv"},
    {437, "Type"},
    {438, "Printertype"},
    {440, "Ressourcer"},
    // bindings
    {442, "Forrige"},
    // automatic planning
    {443, "prioritet"},
    // printing
    {448, "Dagsbaseret grelo"},
    {449, "Oversigtsgrelo"},
    {450, "Ressourceoversigt"},
    {451, "Normalgrelo"},
    // words shared by several windows
    {452, "Rød attraktor"},
    {453, "Rød blokering"},
    // printing
    {457, "Forsiderne er udskrevet. Vend papirbunken, læg den i printeren igen, og klik OK for at udskrive bagsiderne."},
    // bindings
    {463, "Fjern fra binding"},
    // words shared by several windows
    {464, "Fjern fra grelo"},
    // timetable views
    {465, "Fjern"},
    // automatic planning
    {466, "Skal låste bindinger blive liggende?\\nJa: låste bindinger bliver liggende.\\nNej: alle bindinger fjernes, også de låste.\\nAnnuller: intet ændres."},
    // search and replace
    {467, "og erstat med"},
    // words shared by several windows
    {469, "Ressource"},
    // resource editor
    {470, "Ressourceindberetning"},
    // printing
    {471, "Navneliste"},
    // main window
    {472, "Ressourcer"},
    // words shared by several windows
    {473, "Lokale"},
    {474, "Lokale"},
    // resource editor
    {476, "<Klik på knappen for at oprette en lokalegruppe>"},
    // words shared by several windows
    {477, "Lokaler"},
    {480, "Regel"},
    {481, "Regel"},
    {482, "Regler"},
    // fault list and logic report
    {483, "Bindingen %2 har forskellige standardregler (%1)."},
    // settings and day names
    {484, "Lørdag"},
    // main window
    {485, "Gem grelo som..."},
    // bindings
    {487, "&Gem"},
    // opening, saving and backup
    {489, "Grelo er ændret. Vil du gemme ændringerne?"},
    // words shared by several windows
    {491, "Gem valg"},
    // main window
    {494, "Gem grelo..."},
    // opening, saving and backup
    {495, "Vil du gemme %1 under samme navn?\\nJa: gem. Nej: gem under et nyt navn."},
    {497, "Gemmer %1..."},
    // import and export
    {498, "Et ugegrelo kan højst have 7 dage."},
    // search and replace
    {502, "Søg og erstat"},
    {503, "Søg bindinger med følgende ressourcer"},
    {504, "Nogle bindinger kunne ikke ændres, fordi erstatningen ville give en ugyldig binding. De er uændrede."},
    {505, "Søg kun blandt ændrede bindinger"},
    // timetable views
    {507, "Sammensat binding"},
    {508, "Der kan kun sammenkobles inden for én dag."},
    // search and replace
    {509, "Vælg flere"},
    // import and export
    {510, "Vælg ressourcer"},
    // timetable views
    {511, "Lokaltekst"},
    // automatic planning
    {512, "%1/%2_serie%3.grl"},
    // settings and day names
    {520, "Nogle timenavne er ikke gyldige ringetider (tt:mm-tt:mm). Skal de fjernes?"},
    // bindings
    {527, "Vis bindingstekst"},
    // timetable views
    {528, "Aktuelle fejl"},
    // fault list and logic report
    {529, "Filter >>"},
    {530, "<< Filter"},
    // bindings
    {536, "Vis periode"},
    {538, "Vis kun uplacerede"},
    // printing
    {540, "Normalgrelo"},
    // timetable views
    {541, "Normalgrelo"},
    {547, "Del binding"},
    // search and replace
    {548, "Vil du opløse alle viste bindinger til enkelttimer?"},
    // built-in resources and rules
    {549, "Lektionen skal ligge i dagens første time"},
    {550, "Første time"},
    {551, "Fagets lektioner skal ligge på dage, der følger efter hinanden"},
    {552, "Følgedage"},
    {553, "Lektionen skal ligge i dagens sidste time"},
    {554, "Sidste time"},
    {555, "Fagets lektioner må ikke ligge på dage, der følger efter hinanden"},
    {556, "Spredte dage"},
    {557, "Lektionen skal ligge først eller sidst på dagen"},
    {558, "Først/sidst"},
    // fault list and logic report
    {561, "Standardregel"},
    {562, "%1 lektioner uden klasse har standardreglen %2."},
    // automatic planning
    {564, "Start"},
    // import and export
    {565, "Startdatoen ligger før grelos første dag (%1)."},
    // automatic planning
    {567, "Start ny lægning"},
    // fault list and logic report
    {568, "For sent møde"},
    // bindings
    {570, "Statusoptælling"},
    // automatic planning
    {571, "Stop"},
    {572, "Lægningen startes ikke: der er ingen hårde fejl at rette, og hverken autopilot eller testlægning er valgt, eller seriens stopkriterier er allerede nået."},
    // words shared by several windows
    {573, "Fag"},
    {574, "Fag"},
    // fault list and logic report
    {576, "Faggruppe"},
    {584, "Fagrepetition"},
    {585, "Rød fagrepetition"},
    {586, "Blå fagrepetition"},
    // words shared by several windows
    {587, "Fag"},
    // automatic planning
    {588, "Fag og regler"},
    // settings and day names
    {589, "Søndag"},
    // main window
    {593, "Grelo"},
    {595, "Det nye grelo er oprettet."},
    // words shared by several windows
    {596, "Grelonavn:"},
    // automatic planning
    {602, "Alle bindinger er placeret."},
    // main window
    {605, "Grelo"},
    // words shared by several windows
    {606, "Lærer"},
    {607, "Lærer"},
    // automatic planning
    {608, "Spredning af mellemtimer"},
    {609, "Samling af mellemtimer"},
    // words shared by several windows
    {612, "Lærere"},
    // printing
    {613, "Klassens lærere"},
    // automatic planning
    {615, "Lægningen er stoppet."},
    {618, "Testlægningen er gennemført."},
    // timetable views
    {622, "Denne ressource"},
    {623, "Denne ressourcetype"},
    // settings and day names
    {624, "Torsdag"},
    // fault list and logic report
    {627, "For få timer på dagen"},
    // main window
    {628, "Værktøj"},
    // fault list and logic report
    {629, "For mange mellemtimer"},
    {630, "For mange timer på dagen"},
    // automatic planning
    {632, "Top 5 (%1 lægninger)"},
    // timetable views
    {635, "Bindingskommentar"},
    // search and replace
    {636, "Deaktiver alle"},
    {637, "Aktiver alle"},
    // words shared by several windows
    {638, "Aktiv"},
    // timetable views
    {639, "Bindingsliste"},
    // bindings
    {640, "Bindingen er låst. Vil du alligevel fjerne den fra grelo?"},
    // timetable views
    {641, "Nogle af lektionerne er låst automatisk. Skal de også låses op?"},
    // bindings
    {642, "Bindingen kan ikke ligge her på redaktionsbordet; den når ud over dagens timer."},
    // words shared by several windows
    {643, "Bindinger"},
    // bindings
    {644, "Bindingen er placeret i grelo. Fjern den fra grelo først."},
    // automatic planning
    {645, "%1 aktive bindinger er ikke placeret. Skal de placeres, før lægningen starter?"},
    // words shared by several windows
    {646, "Bindingstekst"},
    // main window
    {647, "Det sidst brugte grelo %1 kunne ikke indlæses.\\nSkal det forsøges åbnet igen ved næste start?\\n(Nej: vælg et andet grelo nu.)"},
    // settings and day names
    {648, "Tirsdag"},
    // words shared by several windows
    {649, "Tilbage"},
    // bindings
    {650, "Der ligger lektioner på redaktionsbordet. Saml dem til en binding først; indtil da indgår de ikke i optællinger og rapporter."},
    // main window
    {652, "Kun grelo-filer (*.grl) kan åbnes ved at trække dem hertil."},
    // timetable views
    {656, "Uplacerede bindinger"},
    // fault list and logic report
    {658, "Brugerregel"},
    // printing
    {660, "Udskrift fra grelo:"},
    // opening, saving and backup
    {661, "Tager backup..."},
    // main window
    {662, "Opretter %1..."},
    // words shared by several windows
    {663, "Advarsel"},
    // settings and day names
    {664, "Grelo bliver mindre. Lektioner, der ligger uden for det nye format, fjernes fra grelo. Vil du fortsætte?"},
    {665, "Antallet af timer pr. dag øges. Vil du udvide grelo?"},
    // resource editor
    {666, "De valgte ressourcer får standardressourcens indstillinger, og deres egne overskrives. Vil du fortsætte?"},
    {667, "Bemærk: Ressourcen er standard for nye ressourcer."},
    // bindings
    {668, "Vil du slette bindingen?"},
    // settings and day names
    {669, "Onsdag"},
    // fault list and logic report
    {672, "Klasserne %1 har ikke alle standardreglen %2 i bindingen."},
    // opening, saving and backup
    {673, "Filen er ikke et grelo eller har et ukendt format."},
    {674, "Grelo blev ikke indlæst fuldstændigt. Den oprindelige fil er bevaret som %1."},
    // CSV import
    {730, "Nogle linjer i %1 er læst anderledes, end de står:"},
    {731, "... og %1 bemærkninger mere."},
    // calendar export, WinLD, period and bell-time imports
    {750, "Kalenderfilen %1 kunne ikke skrives. Eksporten er stoppet; de filer, der allerede er skrevet, er bevaret."},
    {751, "Filen %1 kunne ikke skrives."},
    {752, "Filen %1 kan ikke indlæses: linje %2 indeholder et styretegn, så filen er ikke en tekstfil. Intet er ændret."},
    {753, "Filen %1 kan ikke indlæses: højst %2 timer kan have navne, men linje %3 navngiver en til. Intet er ændret."},
    // timetable views: refusals of a drop and the drag tint
    {800, "Bindingen ville begynde før dagens første time."},
    {801, "Bindingen ville slutte efter dagens sidste time."},
    {802, "En låst lektion står i vejen."},
    {803, "En klasse i bindingen har allerede en lektion her."},
    {804, "Lektionen vedrører ikke denne ressource."},
    {805, "Bindingen er låst og kan ikke flyttes."},
    {806, "Lektionen kan ikke tages ud af sin binding."},
    {807, "Lektionen kan ikke føjes til denne binding."},
    {808, "Bindingerne kan ikke forbindes her."},
    {809, "Bindingen kan ikke flyttes hertil: bindingerne i vejen kan ikke vige."},
    {810, "Den primære binding kan ikke flyttes ind i denne binding."},
    {811, "Lektionen ligger allerede i denne binding."},
    {812, "Ingen placering bruger disse taster."},
    {813, "Vis hvor bindingen passer"},
    {814, "Placeret / ikke placeret"},
    // binding dialog
    {850, "En binding kan ikke have flere timer, end dagen har."},
    // The resource editor.
    {900, "Lærer"},
    {901, "Klasse"},
    {902, "Hold"},
    {903, "Fag"},
    {904, "Lokale"},
    {905, "Regel"},
    {906, "&Ny"},
    {907, "&Gem"},
    {908, "&Fortryd"},
    {909, "&Slet"},
    {910, "&Luk"},
    {911, "Standard"},
    {912, "Fjern standard"},
    {913, "Save Custom Rules"},
    {914, "Load Custom Rules"},
    {915, "Save Color Settings"},
    {916, "Load Color Settings"},
    {917, "Initialer"},
    {918, "Navn:"},
    {919, "Timekontroltal"},
    {920, "Kommentar:"},
    {921, "Advanced"},
    {922, "Max. antal mellemtimer pr. uge"},
    {923, "Regelfiler (*.trd)"},
    {924, "Farvefiler (*.tcs)"},
    {925, "Filen %1 kan ikke skrives."},
    {926, "Klassetilknytninger:"},
    {927, "Raumverknüpfungen:"},
    {928, "En gruppe kan ikke indeholde sig selv, hverken direkte eller gennem sine medlemmer."},
    {929, "Copy to many"},
    {930, "Timetable"},
    {931, "Multitable"},
    {932, "Bindings"},
    {933, "Kopier standardindstillinger"},
    {934, "Max matrikelsskift pr. dag"},
    {935, "Min. samlet mellemtimer"},
    {936, "Max. samlede mellemtimer"},
    {937, "Max mødetimer per uge"},
    {938, "Main Teacher"},
    {939, "Faggruppe"},
    {940, "Fag tæller fagrepetition"},
    {941, "Rød fagrepetition"},
    {942, "Matrikel"},
    {943, "Lav prioritet"},
    {950, "Dato"},
    {951, "Tid"},
    {952, "Filnavn"},
    {953, "Blokeringer"},
    {954, "Bindings tekster"},
    {955, "Farver"},
    {956, "Tomme udskrifter"},
    {957, "Marker team"},
    {958, "Ringetider"},
    {959, "Kun låste bindinger"},
    {960, "Tekst"},
    {961, "Baggrund"},
    {962, "Standard"},
    {963, "Definér"},
    {964, "Automatisk"},
    {965, "Kontroltal"},
    {966, "Notat"},
    {967, "Lektioner pr. dag"},
    {968, "Manuelt"},
    {969, "Stående"},
    {970, "Liggende"},
    {971, "Fritekst"},
    {972, "Lokale tekster"},
    {973, "Globale tekster"},
    {974, "Ressource før grelo"},
    {975, "Lærere på klasseudskrifter"},
    {976, "Beregn grelotid"},
    {977, "Sideskift efter hvert grelo"},
    {978, "Timekolonne"},
    {979, "Dagkolonne"},
    {980, "Gem opsætning..."},
    {981, "Kun side 1"},
    {982, "Hent opsætning..."},
    {983, "Vis ressourcebetegnelser mellem dage"},
    {984, "Feltstørrelse"},
    {985, "Linjer pr. felt"},
    {986, "Skrift"},
    {987, "Vælg skrift..."},
    {988, "Venstre margin (mm)"},
    {989, "Top margin (mm)"},
    {990, "Bogens bredde (mm)"},
    {991, "Bogens højde (mm)"},
    {992, "Ydre margin (mm)"},
    {993, "Indre margin (mm)"},
    {994, "Vis skære-ramme"},
    {995, "Vis ressource over grelo"},
    {996, "Normal"},
    {997, "HTML..."},
    {998, "Ingen"},
    {999, "Printeropsætning..."},
    // planner window, fault list, fault status, logic report, locking and freezing
    {1000, "Møde hver dag"},
    {1001, "Mødetid"},
    {1002, "Gåtid"},
    {1003, "Timer/dag"},
    {1004, "Lokationsskift"},
    {1005, "Ulovligt lokationsskift"},
    {1006, "Hovedlærer"},
    {1007, "Brugerregler"},
    {1008, "Standardregler"},
    {1009, "Timer/uge"},
    {1010, "Cpu"},
    {1011, "Autopilot"},
    {1012, "Testlægning"},
    {1013, "Serielægning"},
    {1014, "Udenfor planlægning: %1"},
    {1015, "Deaktiveret: %1"},
    {1016, "Runde"},
    {1017, "Svede %"},
    {1018, "Fejlstatus"},
    {1019, "Liste med aktuelle fejl"},
    {1020, "Gå til fejl"},
    {1021, "&Indlæs"},
    {1022, "Vis kun hårde fejl"},
    {1023, "Masselåsning af greloer"},
    {1024, "Lås"},
    {1025, "Lås op"},
    {1026, "Frys"},
    {1027, "Frigiv"},
    {1028, "Vælg alle"},
    {1029, "Fravælg alle"},
    {1030, "Hårde"},
    {1031, "Bløde"},
    {1032, "Fastholdte"},
    {1033, "Ignorerede"},
    {1034, "Totaler"},
    {1035, "Seneste ændringer"},
    {1036, "Binding"},
    {1037, "Filen %1 kan ikke åbnes."},
    {1038, "Filen %1 er ikke en grelo, eller dens fejltal kan ikke læses."},
    {1039, "Planer i serien"},
    {1040, "Hårde og bløde fejl over tid"},
    {1041, "Runde %1/%2"},
    {1042, "Fasthold, hård, blød, ignorer"},
    {1043, "Filen %1 gemmer ingen fejltal."},
    // exchange dialogs: calendar export, WinLD, MPL, periods and bell times
    {1050, "%1 valgt"},
    {1051, "Vælg alle"},
    {1052, "Fravælg alle"},
    {1053, "Vælg mappe til kalenderfilerne"},
    {1054, "Mappen %1 findes ikke. Skal den oprettes?"},
    {1055, "Mappen %1 kunne ikke oprettes. Intet er skrevet."},
    {1056, "Gem WinLD-fil"},
    {1057, "Åbn WinLD-fil"},
    {1058, "Åbn periodefil fra Pendo"},
    {1059, "Åbn timenavnefil med ringetider"},
    {1060, "Filen %1 findes allerede. Vil du erstatte den?"},
    // search and replace
    {1080, "Placering"},
    // overview
    {1081, "Opstilling..."},
    {1082, "Tøm oversigten"},
    {1083, "Indsæt kolonne"},
    {1084, "Fjern kolonne"},
    {1085, "Minimalgrelo"},
    {1086, "Indlæs opstilling..."},
    {1087, "Gem opstilling..."},
    {1088, "Filen %1 kunne ikke læses."},
    {1089, "Lås binding"},
    {1090, "Fjern binding"},
    {1091, "Konfliktgreloer"},
    {1092, "Til enkelttimer"},
    {1093, "Opstilling"},
    // planner window: continue dialog, counters shown, series panel
    {1150, "Vis alle"},
    {1151, "Vis ikke dette vindue mere i denne omgang"},
    {1152, "Vil du fortsætte den lægning, som grelo allerede har, eller starte en ny lægning forfra?"},
    {1153, "Hårde fejl højst"},
    {1154, "Runder (tusinder)"},
    {1155, "Svede % mindst"},
    {1156, "Minutter pr. lægning"},
    {1157, "Stopkriterier"},
    {1158, "Tid"},
    {1159, "Top 5"},
    {1160, "%1. hårde %2, bløde %3"},
    {1161, "%1. ---"},
    {1162, "Klik på en plads for at se fejlstatus for den gemte lægning"},
    {1163, "Vis alle tællere, også for regler som grelo ikke bruger"},
    {1164, "Konstruktiv placering"},
    {1165, "Ikke-placerede bindinger placeres med de mest bundne først, og bindinger i vejen flyttes, så alle kommer på plads uden dobbeltbookinger når skolen tillader det"},
    // resource editor: buildings, list rows and colours, priorities
    {1180, "Matrikelgruppe:"},
    {1181, "Rækker"},
    {1182, "Use colors"},
    {1183, "Prioritet"},
    {1184, "Høj"},
    {1185, "Lav"},
    {1186, "Blå fagrepetition"},
    {1187, "(ingen)"},
    {1188, "Maximale Freistunden der Lehrer möglichst erreichen"},
    {1189, "Lærernes mellemtimer søges op mod det tilladte (summen af lærernes max. mellemtimer): hver mellemtime inden for det tilladte tæller som én hård fejl mindre. Tallene er (nu/tilladt)."},
    {1190, "(%1/%2)"},
    // normal view: the colours while a binding is dragged, and what a drop did
    {1200, "Farver ved træk:"},
    {1201, "kan ikke placeres"},
    {1202, "nye hårde fejl"},
    {1203, "flere bløde fejl"},
    {1204, "fejlene uændret"},
    {1205, "færre fejl"},
    {1206, "%1 (hårde fejl %2, bløde fejl %3)"},
    {1207, "Ny hård fejl: %1"},
    {1250, "Farve"},
    {1251, "Anden farve..."},
    {1252, "Ingen farve"},
    {1253, "Kommentar til %1"},
    {1254, "Vælg..."},
    {1255, "Den farve, ressourcen vises med i lister og skemaer, når farverne er slået til"},
    {1256, "%1 bruges i bindingen %2 og kan ikke slettes. Slet bindingen eller ret den først."},
    {1257, "%1 bruges i %2 bindinger og kan ikke slettes, bl.a. i %3. Slet bindingerne eller ret dem først."},
    {1258, "Rød fagrepetition: et fag med høj prioritet (\"Rød fagrepetition\" på fagets side) forekommer mere end én gang på en dag"},
    {1259, "Blå fagrepetition: et fag uden høj prioritet (\"Blå fagrepetition\" på fagets side) forekommer mere end én gang på en dag"},
    {1260, "Ændringen af hver tæller ved det seneste træk: et negativt tal er fejl, der forsvandt, et positivt tal fejl, der kom til. 0: trækket rørte ikke tælleren."},
    // search and replace: what "Erstat" did
    {1300, "Erstat ændrede %1 af %2 listede bindinger."},
    {1301, "Erstat ændrede %1 af %2 listede bindinger; %3 kunne ikke tage erstatningen og er uændrede."},
    {1302, "Søgningen nævner stadig de gamle ressourcer, så de ændrede bindinger står ikke længere i listen."},
    // logic report: settings no week can meet
    {1350, "Mødepligt %1 dage med seneste møde i time %2 og tidligste fri efter time %3"},
    {1351, "Mødedagenes seneste møde, tidligste fri og mindste antal timer kræver mindst %1 lektioner om ugen, men der er kun %2."},
    {1352, "%1: Mindste antal timer (%2) er større end højeste antal timer (%3)."},
    {1353, "Mindste antal timer pr. dag (%1) er større end højeste antal timer pr. dag (%2)."},
    {1354, "er længere end den længste række af frie timer på en dag (%1)."},
    {1355, " kræver mindst %1 lektioner om ugen, men der er kun %2."},
    // period and bell-time import
    {1360, "%1 nye perioder tilføjet; %2 fandtes allerede."},
    {1361, "Første linje skal være \"%1\", men filen begynder med \"%2\"."},
    {1362, "%1 timenavne indlæst, heraf %2 ringetider, fra filen %3."},
    {1363, "Eksporten er gennemført.\nFordelingen: %1\nPlaceringerne: %2"},
    // the main window without an open timetable
    {1370, "Intet grelo er åbent"},
    {1371, "Begynd med et nyt grelo, hent et grelo du har gemt, eller byg et grelo af en CSV-lektionsliste fra skolens administrationssystem."},
    {1372, "Opret nyt grelo..."},
    {1373, "Vælg antal dage og timer; derefter oprettes klasser, lærere, lokaler og bindinger."},
    {1374, "Hent grelo..."},
    {1375, "Åbn en grelofil (.grl) eller en sikkerhedskopi (.bak)."},
    {1376, "Importer fra CSV-fil..."},
    {1377, "Et nyt grelo med listens ressourcer og lektioner, klar til lægning."},
    {1378, "Senest åbnede greloer"},
    {1379, "Ingen endnu. De greloer, du åbner eller gemmer, vises her."},
    {1380, "Hjælpen (grelo.pdf) blev ikke fundet. Der blev søgt i mappen %1."},
    // the lesson list's import summary
    {1385, "Oprettet: %1 klasser og hold, %2 lærere, %3 lokaler"},
    {1386, "%1 fag og %2 perioder"},
    {1387, "%1 bindinger med i alt %2 lektioner"},
    {1388, "Listens dag og time (%1 linjer) er ikke overtaget: alle lektioner er uplacerede og lægges i planlægningen."},
    {1389, "Listen bruger disse lokaler til flere lektioner i samme time:"},
    {1390, "%1: op til %2 lektioner i samme time (%3 timer)"},
    {1391, "Som enkelte lokaler giver de dobbeltbookinger, som ingen lægning kan fjerne. Gør dem til lokalegrupper med det antal lokaler, der findes."},
    // printouts: the free-periods heading, the preview's zoom, the lists' colours
    {1400, "Mellemtimer – i hver time: de valgte lærere og klasser med mellemtime og de valgte lokaler, der er ledige"},
    {1401, "Alle frie positioner – i hver time: de valgte lærere, klasser, lokaler og fag, der er ledige"},
    {1402, "Hel side"},
    {1403, "Sidebredde"},
    {1404, "100 %"},
    {1405, "Vis ressourcernes farver i listerne"},
    {1406, "grelo kører allerede, men svarer ikke. Vent lidt, og prøv igen."},
    {1407, "grelo kører allerede, men svarer ikke, så %1 blev ikke åbnet. Vent lidt, og prøv igen."},
};

const int DanishUITextCount = sizeof(DanishUITexts) / sizeof(DanishUITexts[0]);
