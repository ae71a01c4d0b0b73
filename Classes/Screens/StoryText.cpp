// The story sentences shown by StoryView, per level and story language.
#include <string>

#include "Screens/StoryView.h"

namespace {

// One story in one language: first is the sentence for page 1, second the one for page 2. Both
// point to string literals, which live as long as the program, so nobody frees them and copying a
// Page copies only two pointers. Each entry needs both sentences: an initializer with one string
// still compiles and leaves second null, and StorySentence would then build a std::string from a
// null pointer, which is undefined behaviour.
struct Page { const char* first; const char* second; };

// Columns: the eleven story languages, in this order.
constexpr int kLanguages[11] = {2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54};
// This is a column index, not a language id: kLanguages[2] is 13, the id that StoryView.cpp calls
// kEnglish. If a language is inserted before this column, the value must move with it, or the
// fallback shows another language. A new language needs its id in kLanguages, a Page at the same
// position in each of the ten levels, and the size 11 raised in both arrays and in the loop of
// columnOf. A level left one Page short still compiles, with null pointers in its last column.
constexpr int kEnglishColumn = 2;

// kStory[level - 1][column]
const Page kStory[10][11] = {
    // ---- level 1 ----
    {
        {"لم تُستخدم أدوات تنظيف الأسنان هذه منذ وقت طويل", "هل تساعد في تصميمها من جديد لكي تسافر بأناقة؟"},
        {"Dieses Zahnputz-Set wurde lange nicht benutzt", "Hilfst du, es neu zu gestalten, damit sie schick reisen kann?"},
        {"This teeth cleaning kit has not been used for a long time", "Can you help design it again and help her travel stylishly?"},
        {"Este kit para limpiar los dientes lleva mucho tiempo sin usarse", "¿Nos ayudas a diseñarlo de nuevo para que viaje con estilo?"},
        {"Ce kit pour nettoyer les dents n'a pas servi depuis longtemps", "Peux-tu aider à le refaire pour qu'elle voyage avec style ?"},
        {"दाँत साफ़ करने की यह किट बहुत समय से इस्तेमाल नहीं हुई है", "क्या तुम इसे फिर से सजाने में मदद करोगे, ताकि वह शान से सफ़र कर सके?"},
        {"この歯みがきセットは、長いあいだ使われていなかったよ", "もう一度デザインして、おしゃれに旅できるように手伝ってくれる？"},
        {"이 양치 도구 세트는 오랫동안 쓰지 않았어요", "다시 꾸며서 요정이 멋지게 여행할 수 있게 도와줄래요?"},
        {"Deze tandenpoetsset is al heel lang niet gebruikt", "Help je hem opnieuw te ontwerpen, zodat ze stijlvol kan reizen?"},
        {"Этим набором для чистки зубов давно не пользовались", "Поможешь оформить его заново, чтобы она путешествовала стильно?"},
        {"这套洁牙工具已经很久没有用过了", "你能帮忙重新设计它，让她漂漂亮亮地去旅行吗？"},
    },
    // ---- level 2 ----
    {
        {"جناحاها مشدودان وعصاها السحرية مقفلة،", "حان الوقت لنبدأ العرض!"},
        {"Ihre Flügel sind steif und ihr Zauberstab ist verschlossen,", "Höchste Zeit, dass die Vorstellung beginnt!"},
        {"Her wings are tight and wand is locked,", "It's about time to get the show started!"},
        {"Sus alas están rígidas y su varita está bloqueada,", "¡Ya es hora de que empiece el espectáculo!"},
        {"Ses ailes sont raides et sa baguette est bloquée,", "Il est grand temps que le spectacle commence !"},
        {"उसके पंख जकड़े हुए हैं और उसकी जादुई छड़ी बंद है,", "अब शो शुरू करने का समय आ गया है!"},
        {"羽はこわばって、魔法のつえもロックされたまま、", "さあ、ショーをはじめる時間だよ！"},
        {"날개는 뻣뻣하고 요술 지팡이는 잠겨 있어요,", "이제 공연을 시작할 시간이에요!"},
        {"Haar vleugels zitten vast en haar toverstaf is op slot,", "Het is hoog tijd dat de show begint!"},
        {"Её крылья не расправляются, а волшебная палочка заперта,", "Пора начинать представление!"},
        {"她的翅膀紧绷着，魔杖也被锁住了，", "是时候开始表演啦！"},
    },
    // ---- level 3 ----
    {
        {"الكلب عالق في الستائر ولا يستطيع أن يرى الطريق،", "هيا نخرجه لكي تستطيع أن تلعب."},
        {"Der Hund hängt im Vorhang fest und sieht nicht, wo es langgeht,", "Holen wir ihn raus, damit sie spielen kann."},
        {"The dog is stuck in the curtains, and he can't see the other way,", "Let's get him out so she can play."},
        {"El perro se ha quedado atrapado en las cortinas y no ve por dónde salir,", "Vamos a sacarlo para que ella pueda jugar."},
        {"Le chien est coincé dans les rideaux et ne voit plus rien,", "Sortons-le de là pour qu'elle puisse jouer."},
        {"कुत्ता पर्दों में फँस गया है और उसे आगे कुछ दिखाई नहीं दे रहा,", "चलो उसे बाहर निकालें ताकि वह खेल सके।"},
        {"犬がカーテンにからまって、前が見えなくなっちゃった、", "助けだして、いっしょに遊べるようにしてあげよう。"},
        {"강아지가 커튼에 걸려서 앞을 볼 수가 없어요,", "강아지를 꺼내 줘서 요정이 놀 수 있게 해 줘요."},
        {"De hond zit vast in de gordijnen en kan niets meer zien,", "Laten we hem bevrijden, zodat zij kan spelen."},
        {"Пёс запутался в занавесках и ничего не видит,", "Давай вытащим его, чтобы она могла поиграть."},
        {"小狗被窗帘缠住了，什么也看不见，", "我们把它救出来，好让她能玩耍吧。"},
    },
    // ---- level 4 ----
    {
        {"ها هي السن الأولى! إنها تنتظر هناك!", "ستعبر النافذة وتبدأ الاحتفال."},
        {"Da ist der erste Zahn! Er wartet genau dort!", "Sie fliegt durchs Fenster und fängt an zu feiern."},
        {"There's the first tooth! It's waiting right there!", "She will go across the window and start celebrating."},
        {"¡Ahí está el primer diente! ¡Está esperando justo ahí!", "Cruzará la ventana y empezará a celebrarlo."},
        {"Voilà la première dent ! Elle attend juste là !", "Elle va traverser la fenêtre et commencer la fête."},
        {"वो रहा पहला दाँत! वह वहीं इंतज़ार कर रहा है!", "वह खिड़की के पार जाएगी और जश्न मनाना शुरू करेगी।"},
        {"最初の歯があったよ！すぐそこで待ってる！", "窓をこえて、お祝いをはじめるよ。"},
        {"첫 번째 이가 있어요! 바로 저기서 기다리고 있어요!", "요정은 창문을 건너가서 축하를 시작할 거예요."},
        {"Daar is de eerste tand! Hij ligt daar al te wachten!", "Ze vliegt door het raam en begint feest te vieren."},
        {"Вот и первый зуб! Он ждёт прямо там!", "Она пролетит через окно и начнёт праздновать."},
        {"第一颗牙齿在那儿！它就在那里等着呢！", "她要穿过窗户，开始庆祝啦。"},
    },
    // ---- level 5 ----
    {
        {"أوه... لا يمكنك الطيران عندما تكون الأجنحة مبللة.", "انظر، إنها تمطر بغزارة! هل يمكنك مساعدتها على أن تجف؟"},
        {"Ach je ... mit nassen Flügeln kann man nicht fliegen.", "Schau, es schüttet! Hilfst du ihr, wieder trocken zu werden?"},
        {"Aww ...You can't fly, when the wings are wet.", "Look it's pouring could you help her get dried up?"},
        {"Oh... No se puede volar con las alas mojadas.", "Mira cómo llueve, ¿puedes ayudarla a secarse?"},
        {"Oh... On ne peut pas voler avec des ailes mouillées.", "Regarde, il pleut à verse ! Peux-tu l'aider à se sécher ?"},
        {"अरे... पंख गीले हों तो उड़ा नहीं जा सकता।", "देखो, कितनी तेज़ बारिश हो रही है! क्या तुम उसे सुखाने में मदद करोगे?"},
        {"あらら…羽がぬれていたら飛べないね。", "見て、どしゃぶりだよ。かわかすのを手伝ってくれる？"},
        {"아이고... 날개가 젖으면 날 수 없어요.", "봐요, 비가 쏟아져요! 요정이 몸을 말리도록 도와줄래요?"},
        {"Ach... Met natte vleugels kun je niet vliegen.", "Kijk, het giet! Help jij haar om droog te worden?"},
        {"Ой... С мокрыми крыльями не полетаешь.", "Смотри, какой ливень! Поможешь ей высохнуть?"},
        {"哎呀……翅膀湿了就飞不起来了。", "看，下大雨了！你能帮她把身体弄干吗？"},
    },
    // ---- level 6 ----
    {
        {"لكي تركز، تحتاج الجنية الطيبة إلى الهدوء والسكينة،", "سيكون رائعًا لو استطعنا إغلاق تلك النافذة."},
        {"Um sich zu konzentrieren, braucht eine gute Fee Ruhe und Stille,", "Es wäre schön, wenn wir das Fenster schließen könnten."},
        {"To concentrate a good fairy needs silence and calm,", "It would be lovely, if we can close that window."},
        {"Para concentrarse, una buena hada necesita silencio y calma,", "Sería estupendo si pudiéramos cerrar esa ventana."},
        {"Pour se concentrer, une bonne fée a besoin de silence et de calme,", "Ce serait bien si nous pouvions fermer cette fenêtre."},
        {"ध्यान लगाने के लिए एक अच्छी परी को शांति और सुकून चाहिए,", "कितना अच्छा हो अगर हम वह खिड़की बंद कर दें।"},
        {"集中するには、よい妖精には静けさと落ち着きが必要なの、", "あの窓を閉められたらすてきだね。"},
        {"집중하려면 착한 요정에게는 고요함과 평온이 필요해요,", "저 창문을 닫을 수 있다면 정말 좋겠어요."},
        {"Om zich te concentreren heeft een goede fee stilte en rust nodig,", "Het zou fijn zijn als we dat raam dicht konden doen."},
        {"Чтобы сосредоточиться, доброй фее нужны тишина и покой,", "Было бы здорово закрыть это окно."},
        {"一个好仙女需要安静和平和才能集中精神，", "要是我们能把那扇窗户关上就好了。"},
    },
    // ---- level 7 ----
    {
        {"الطعام الجيد والراحة مهمان عندما تكون في سفر.", "هل تظن أن هذا المطعم الجميل يقدم طعامًا لذيذًا؟"},
        {"Gutes Essen und Ruhe sind wichtig, wenn man unterwegs ist.", "Ob dieses hübsche Restaurant wohl leckeres Essen hat?"},
        {"Good food and rest are important, when you are travelling on the road.", "Do you think this lovely restaurant serve some great food?"},
        {"La buena comida y el descanso son importantes cuando se está de viaje.", "¿Crees que este precioso restaurante sirve buena comida?"},
        {"Bien manger et se reposer, c'est important quand on est en voyage.", "Penses-tu que ce joli restaurant sert de bons plats ?"},
        {"सफ़र में अच्छा खाना और आराम बहुत ज़रूरी हैं।", "क्या तुम्हें लगता है कि यह प्यारा रेस्टोरेंट स्वादिष्ट खाना परोसता है?"},
        {"旅の途中では、おいしいごはんと休けいが大切。", "このすてきなレストラン、おいしいごはんがあるかな？"},
        {"여행할 때는 맛있는 음식과 휴식이 중요해요.", "이 예쁜 식당에 맛있는 음식이 있을까요?"},
        {"Lekker eten en rust zijn belangrijk als je onderweg bent.", "Zou dit mooie restaurant heerlijk eten hebben?"},
        {"В дороге очень важно хорошо поесть и отдохнуть.", "Как думаешь, в этом милом ресторане вкусно кормят?"},
        {"在旅途中，好好吃饭和休息很重要。", "你觉得这家可爱的餐厅会有好吃的吗？"},
    },
    // ---- level 8 ----
    {
        {"لقد أوشكت على إنهاء مهمتها السحرية!", "بقيت سن واحدة فقط وتنتهي! رائع!"},
        {"Ihre Feenmission ist fast geschafft!", "Nur noch ein Zahn, dann ist sie fertig! Wow!"},
        {"She's almost done with her fairy mission!", "Just 1 more tooth to get and she's done! Wow!"},
        {"¡Ya casi ha terminado su misión de hada!", "¡Solo falta un diente más y habrá terminado! ¡Guau!"},
        {"Sa mission de fée est presque terminée !", "Plus qu'une dent à récupérer et elle aura fini ! Waouh !"},
        {"उसका परी मिशन लगभग पूरा हो गया है!", "बस एक और दाँत, और उसका काम पूरा! वाह!"},
        {"妖精のミッションはもうすぐ終わり！", "あと歯を１本とったらおしまい！すごい！"},
        {"요정의 임무가 거의 끝나 가요!", "이제 이 하나만 더 가져오면 끝이에요! 와!"},
        {"Haar feeënmissie is bijna klaar!", "Nog maar één tand en dan is ze klaar! Wauw!"},
        {"Её волшебная миссия почти выполнена!", "Остался всего один зуб, и всё готово! Ух ты!"},
        {"她的仙女任务快要完成啦！", "只要再拿到一颗牙齿就完成了！哇！"},
    },
    // ---- level 9 ----
    {
        {"ليس لديها وقت، فهناك الكثير من الأشياء لتفعلها.", "هل يمكنك أن تجد شيئًا تستطيع جنية الأسنان استخدامه؟"},
        {"Sie hat keine Zeit, es gibt so viel zu tun.", "Findest du etwas, das eine Zahnfee gebrauchen kann?"},
        {"she's got no time, so many things to do.", "Can you find something that a tooth fairy can use?"},
        {"No tiene tiempo, tiene muchísimas cosas que hacer.", "¿Puedes encontrar algo que pueda usar un hada de los dientes?"},
        {"Elle n'a pas le temps, elle a tant de choses à faire.", "Peux-tu trouver quelque chose qu'une fée des dents peut utiliser ?"},
        {"उसके पास समय नहीं है, करने को कितने सारे काम हैं।", "क्या तुम कुछ ऐसा ढूँढ सकते हो जो दाँतों की परी के काम आए?"},
        {"時間がないのに、やることがいっぱい。", "歯の妖精が使えるものを見つけてくれる？"},
        {"시간은 없는데 할 일이 너무 많아요.", "이의 요정이 쓸 수 있는 물건을 찾아 줄래요?"},
        {"Ze heeft geen tijd, er is zoveel te doen.", "Kun jij iets vinden waar een tandenfee iets aan heeft?"},
        {"У неё совсем нет времени, столько всего нужно сделать.", "Найдёшь что-нибудь, что пригодится зубной фее?"},
        {"她没有时间了，还有那么多事情要做。", "你能找到牙仙子可以用的东西吗？"},
    },
    // ---- level 10 ----
    {
        {"أخيرًا تحققت أحلامها، والآن أصبحت جنية حقيقية،", "بفضلك، سيكون كل الأطفال الصغار سعداء جدًا الليلة!"},
        {"Ihre Träume sind endlich wahr geworden, jetzt ist sie eine echte Fee,", "Dank dir werden heute Nacht alle kleinen Kinder sehr glücklich sein!"},
        {"Her dreams have finally come true, Now she's a real fairy,", "Thanks to you, all the little kids are going to be very happy tonight!"},
        {"Por fin sus sueños se han hecho realidad, ahora es un hada de verdad,", "¡Gracias a ti, todos los niños pequeños van a ser muy felices esta noche!"},
        {"Ses rêves se sont enfin réalisés, maintenant c'est une vraie fée,", "Grâce à toi, tous les petits enfants seront très heureux cette nuit !"},
        {"आख़िरकार उसके सपने सच हो गए, अब वह एक असली परी है,", "तुम्हारी वजह से आज रात सभी छोटे बच्चे बहुत ख़ुश होंगे!"},
        {"ついに夢がかなって、本物の妖精になったよ、", "きみのおかげで、今夜は小さな子どもたちみんながとっても幸せになるよ！"},
        {"드디어 꿈이 이루어졌어요, 이제 진짜 요정이 되었어요,", "덕분에 오늘 밤 모든 어린이들이 아주 행복할 거예요!"},
        {"Haar dromen zijn eindelijk uitgekomen, nu is ze een echte fee,", "Dankzij jou zijn alle kleine kinderen vannacht heel blij!"},
        {"Её мечты наконец сбылись, теперь она настоящая фея,", "Благодаря тебе все малыши сегодня ночью будут очень счастливы!"},
        {"她的梦想终于成真，现在她是一位真正的仙女了，", "多亏了你，今晚所有的小朋友都会非常开心！"},
    },
};

// Turns a language id into the column shared by kLanguages and the rows of kStory. The ids have
// gaps, so they cannot serve as indexes themselves: 19 is found at position 4, the French column,
// and 41 at position 9, the Russian one. IsStoryLanguage and StorySentence both go through here,
// so they agree on which languages have their own text.
int columnOf(int languageId) {
  // The ids are distinct, so the first match is the only one. They happen to be in ascending
  // order, but the search does not depend on that; what matters is that each id stands at the
  // position of its column in kStory. The bound repeats the array size by hand: a smaller number
  // would hide the last languages, a larger one would read past the end.
  for (int c = 0; c < 11; ++c)
    if (kLanguages[c] == languageId) return c;
  // Zero is a real column, the one for id 2, so "not found" needs a negative value. The result
  // must be tested before it is used as an index, since -1 would read in front of the row. Both
  // callers do so: one compares it with zero, the other swaps in the English column.
  return -1;
}

}  // namespace

// Tells whether a language has its own column, with no fallback. Id 14 gives false, although
// StorySentence still returns an English sentence for it, so a caller that must know whether the
// text is really in the asked language has to use this test. The comparison includes zero because
// id 2 sits in column 0.
bool StoryView::IsStoryLanguage(int languageId) { return columnOf(languageId) >= 0; }

// Looks up one sentence by level, language and page. For level 3, language 15 and page 2 it reads
// row 2, column 3 and returns the second Spanish sentence, "Vamos a sacarlo para que ella pueda
// jugar." The table is constant and nothing is cached, so calls may come in any order and repeat
// with the same result. StoryView asks for page 1 when it creates its label and for page 2 in
// ChangeText.
std::string StoryView::StorySentence(int level, int languageId, int page) {
  // Must come before the lookup, which does no range check of its own: level 0 would read row -1
  // and level 11 the row after the last. StoryView passes RunningLevel straight in, and that
  // global is not limited to 1 to 10, as SettingPanel also tests it for 12. Such a level gives
  // empty text rather than a bad read. Rejecting other page numbers here lets the last line treat
  // everything that is not page 1 as page 2.
  if (level < 1 || level > 10 || (page != 1 && page != 2)) return "";
  // Level and page are known to be valid from here on; an unknown language is the only case left,
  // and it is handled by substitution, not by empty text.
  int column = columnOf(languageId);
  // The fallback is silent: id 99 is not in the list, so the column goes from -1 to 2 and the
  // caller gets English with no sign of the change. This also guarantees that the column is
  // between 0 and 10 in the lookup below.
  if (column < 0) column = kEnglishColumn;
  // Levels count from 1 and rows from 0, so level 10 reads row 9, the last. The reference stays
  // valid because the table has static storage; it only avoids writing the double index twice.
  const Page& p = kStory[level - 1][column];
  // The chosen literal is copied into a new std::string, so the caller may change or keep the
  // result without touching the table.
  return page == 1 ? p.first : p.second;
}
