"""What the starter memories are for: each opener and follow-up of the table, typed into a fresh
copy of data/CHATDATA.TXT, is answered from the run meant for it, shown by a text the answer must
hold; so is each typed into the DOS build's smaller starter memory data/dos/CHATDATA.TXT, whose runs
are whole runs of the first. When a line of either changes, the table says what it broke."""
import concurrent.futures
import unittest

from harness import WORKERS, ChatFolder, crlf
from harness.fixtures import DOS_STARTER, STARTER

# Each case is one conversation: the user's lines, each with a text its answer must hold (letter
# case aside).
TABLE = {
    # Short openers, which two-letter words make hard: they match inside longer words.
    "short openers": [
        [("hi", "everything fine")], [("Hi!!", "everything fine")], [("hey", "things alright")],
        [("yo", "wassup")], [("ok", "subject")], [("okay", "questions")],
        [("hello", "cheerful")], [("hiya", "lovely")], [("sup", "waiting")], [("lol", "funny")],
        [("haha", "laughing")], [("hm", "thoughtful")], [("yes", "details")],
        [("no", "whyever")], [("so", "happening")], [("да", "подробнее")], [("ну", "поболтаем")],
        [("нет", "почему")], [("ага", "слушаю")], [("хм", "задумался")], [("ок", "поговорим")],
        [("привет", "как дела")], [("Hi there", "everything alright")],
        [("hey there!", "going smoothly")], [("hello there", "welcome")],
        [("yo what's up", "nothing much")], [("hey you", "anything new")], [("ну привет", "как жизнь")],
        [("приветик", "настроение")], [("хай", "нового")],
    ],
    # Greetings of the time of day and of every register.
    "greetings": [
        [("good morning", "slept")], [("morning", "coffee")], [("good afternoon", "going smoothly")],
        [("good evening", "workday")], [("evening", "finished")],
        [("good night", "sweet dreams")], [("greetings", "friend")], [("howdy", "partner")],
        [("Здравствуйте", "рад вас видеть")], [("здравствуй", "поживаешь")],
        [("Доброе утро", "спалось")], [("добрый день", "проходит")],
        [("добрый вечер", "прошёл день")], [("спокойной ночи", "снов")],
    ],
    # How are you, and its answers.
    "how are you": [
        [("how are you", "splendidly")], [("How are you doing?", "great")],
        [("how's it going?", "going nicely")], [("what's up?", "ready for chatting")],
        [("how are things", "fine here")], [("how is life", "life's lovely")],
        [("how do you do", "pleasure")], [("are you there?", "always listening")],
        [("I'm fine", "glad")], [("I'm good", "splendid")], [("I'm ok", "weighing")],
        [("not bad", "good enough")], [("not so good", "whatever happened")],
        [("как дела?", "всё хорошо")], [("как ты", "новостями")], [("как жизнь", "жизнь идёт")],
        [("как поживаешь?", "потихоньку")],
        [("что нового", "ничего особенного")], [("что делаешь", "поболтать")],
    ],
    # Names, age, home and the program itself.
    "names and the program": [
        [("what's your name?", "mellork")], [("what is your name", "mellork")],
        [("who are you?", "mellork")], [("what are you", "program")],
        [("are you a robot?", "metal")], [("are you human", "program")],
        [("how old are you?", "younger")], [("where do you live", "computer")],
        [("where are you from", "memory")], [("do you have friends?", "friend")],
        [("do you dream?", "dream")], [("what do you eat", "words")],
        [("do you sleep", "switch off")], [("who made you", "people")],
        [("can you think", "best answer")], [("кто ты", "меллорк")],
        [("как тебя зовут", "меллорк")], [("ты робот?", "слова")], [("сколько тебе лет", "моложе")],
        [("где ты живёшь", "компьютере")], [("откуда ты", "памяти")],
        [("у тебя есть друзья", "друзья")], [("что ты ешь", "словами")],
    ],
    # Work, school, family and pets.
    "work school family pets": [
        [("I work in an office", "office")], [("I'm a teacher", "teach")],
        [("I'm a student", "study")], [("I have an exam tomorrow", "luck")],
        [("I lost my job", "sorry")], [("I have a cat", "name")], [("I have a dog", "breed")],
        [("do you like cats?", "cats")], [("do you have a pet", "cat")],
        [("I have a brother", "older")], [("у меня есть кошка", "зовут")],
        [("у меня есть собака", "породы")], [("я студент", "изучаешь")],
        [("у меня завтра экзамен", "удачи")],
    ],
    # Food and drink.
    "food and drink": [
        [("I'm hungry", "food")], [("what's for dinner?", "potatoes")],
        [("do you like coffee?", "coffee")], [("do you like tea", "green")],
        [("I love chocolate", "dark")], [("I'm thirsty", "water")], [("я голодный", "съесть")],
        [("ты любишь чай?", "зелёный")],
    ],
    # Weather and seasons.
    "weather": [
        [("what's the weather like?", "sunny")], [("it's raining", "umbrella")],
        [("it's snowing", "snowman")], [("it's cold", "warm")], [("it's hot today", "water")],
        [("do you like winter?", "snow")], [("what's your favourite season?", "autumn")],
        [("идёт снег", "снеговика")], [("холодно", "теплее")],
        [("какая сегодня погода", "солнечно")],
    ],
    # Hobbies, music, books, films, sport and travel.
    "hobbies": [
        [("do you like music?", "genres")], [("do you like books", "read")],
        [("do you like films?", "old ones")], [("do you like sport", "play")],
        [("do you like to travel?", "travel")], [("I play the guitar", "sing")],
        [("do you have a hobby", "talking")], [("ты любишь музыку", "музыку")],
        [("ты любишь кино", "фильмы")], [("ты любишь путешествовать?", "путешествую")],
    ],
    # Feelings.
    "feelings": [
        [("I'm tired", "rest")], [("I'm so bored", "joke")], [("I'm sad", "sharing helps")],
        [("I'm happy", "wonderful")], [("I'm angry", "angry")], [("I'm lonely", "here")],
        [("мне скучно", "загадку")], [("мне грустно", "случилось")], [("я устал", "отдохни")],
    ],
    # Thanks, apologies, compliments and insults.
    "thanks apologies compliments insults": [
        [("thank you", "welcome")], [("thanks!", "any time")], [("sorry", "no harm")],
        [("I'm sorry", "worry")], [("you are funny", "smile")], [("you're stupid", "learning")],
        [("you are smart", "clever")], [("I love you", "sweet")], [("спасибо", "пожалуйста")],
        [("извини", "страшного")], [("прости", "переживай")], [("ты дурак", "учусь")],
        [("ты умный", "приятно")], [("ты смешной", "анекдот")],
    ],
    # Jokes, riddles and the time of day.
    "jokes riddles time": [
        [("tell me a joke", "computer")], [("tell me a riddle", "keys")],
        [("what time is it?", "watch")], [("расскажи анекдот", "кота")],
        [("загадай загадку", "цветом")],
    ],
    # Farewells.
    "farewells": [
        [("see you", "soon")], [("see you later", "take care")], [("goodbye", "nice talking")],
        [("пока", "приходи")], [("до свидания", "приятно")], [("до завтра", "ждать")],
        [("увидимся", "любое время")],
    ],
    # Follow-ups: the last answer's words lead to the run that goes on from it.
    "follow-ups": [
        [("hi", "everything fine"), ("fine, thanks, and you?", "well")],
        [("hey", "things alright"), ("not bad, busy", "keeps you busy")],
        [("good morning", "slept"), ("yes, very well", "plans")],
        [("what's your name?", "mellork"), ("I'm Anna", "lovely name")],
        [("tell me a riddle", "keys"), ("a piano", "right")],
        [("tell me a joke", "computer"), ("that's a good one", "plenty")],
        [("I'm bored", "riddles"), ("a joke", "fish")],
        [("do you have a pet?", "cat"), ("yes, a dog", "dog's name")],
        [("I'm sad", "sharing helps"), ("yes", "listening")],
        [("do you like music", "genres"), ("rock", "band")],
        [("I'm tired", "hard day"), ("yes, very hard", "hardest")],
        [("привет", "как дела"), ("нормально, а у тебя?", "хорошо")],
        [("мне скучно", "загадку"), ("анекдот", "кота")],
        [("загадай загадку", "цветом"), ("ёлка", "правильно")],
        [("как тебя зовут", "меллорк"), ("меня зовут Саша", "приятно")],
        [("я устал", "тяжёлый"), ("да, очень", "тяжелее")],
        [("ну", "поболтаем"), ("давай о погоде", "погода")],
        [("что нового", "ничего особенного"), ("я купил машину", "поздравляю")],
    ],
    # Changes of topic: the greeting's words, two lines before each candidate, must not lift a line
    # of another run over the one that opens with the question.
    "changes of topic": [
        [("hello", "cheerful"), ("what's your name?", "mellork")],
        [("howdy", "partner"), ("what's your name?", "mellork")],
        [("hi", "everything fine"), ("who are you?", "mellork")],
        [("hi", "everything fine"), ("tell me a joke", "computer")],
        [("hey", "things alright"), ("how old are you?", "younger")],
        [("hiya", "lovely"), ("what's the weather like?", "sunny")],
        [("Hi there", "everything alright"), ("are you a robot?", "metal")],
        [("hello", "cheerful"), ("who made you", "people")],
        [("good afternoon", "going smoothly"), ("I'm hungry", "food")],
        [("good evening", "workday"), ("I'm tired", "hard day")],
        [("yo", "wassup"), ("I'm bored", "riddles")],
    ],
    # Changes of topic after a topic answer, whose words two or three lines before a candidate
    # must not lift a line of another run either.
    "changes of topic after topic answers": [
        [("Do you have friends?", "friend"), ("Hey", "things alright"),
         ("What do you eat?", "words")],
        [("Здравствуйте", "рад вас видеть"), ("Кто ты?", "меллорк")],
        [("I'm tired", "hard day"), ("Hi there", "everything alright")],
        [("what time is it?", "watch"), ("hey", "things alright")],
        [("are you human", "program"), ("hello", "cheerful")],
        [("it's hot today", "water"), ("hey", "things alright")],
        [("how do you do", "pleasure"), ("hi", "everything fine")],
        [("what's the weather like?", "sunny"), ("hey", "things alright")],
        [("ты дурак", "учусь"), ("yes", "details")],
        [("что ты ешь", "словами"), ("ну", "поболтаем")],
        [("у тебя есть друзья", "друзья"), ("хм", "задумался")],
        [("ты любишь кино", "фильмы"), ("да", "подробнее")],
        [("я устал", "тяжёлый"), ("ну", "поболтаем")],
    ],
}
CONVERSATIONS = [conversation for group in TABLE.values() for conversation in group]


def answers(memory, said):
    """Mellork's answers, as texts, to the lines said in one run over a fresh copy of the memory."""
    folder = ChatFolder()
    try:
        folder.write("CHATDATA.TXT", memory)
        output = folder.run(crlf("Guest", *said, "bye")).output
    finally:
        folder.close()
    return [line[len(b"Mellork> "):].decode("cp866") for line in output.split(b"\r\n")
            if line.startswith(b"Mellork> ")]


def failures(memory):
    """The table's conversations whose answers miss their texts: what was said, wanted and got."""
    def check(conversation):
        said = [line for line, _ in conversation]
        wanted = [text for _, text in conversation]
        got = answers(memory, said)
        if len(got) == len(wanted) and all(w.lower() in g.lower() for w, g in zip(wanted, got)):
            return None
        return list(zip(said, wanted, got))
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        return [failure for failure in pool.map(check, CONVERSATIONS) if failure]


def runs(memory):
    """The runs of a memory, each the bytes from its line --- to the next."""
    return [b"---\r\n" + run for run in memory.split(b"---\r\n")[1:]]


class StarterMemoryTest(unittest.TestCase):
    def test_every_opener_and_follow_up_is_answered_from_its_run(self):
        for name, memory in [("starter", STARTER), ("DOS starter", DOS_STARTER)]:
            with self.subTest(memory=name):
                self.assertEqual(failures(memory), [])

    def test_a_conversation_learned_first_leaves_every_answer_as_it_was(self):
        # What was said and answered is appended to the memory, and the first of equal scores wins,
        # so a learned answer must not come back in place of the meant one.
        folder = ChatFolder()
        self.addCleanup(folder.close)
        folder.write("CHATDATA.TXT", STARTER)
        said = [line for conversation in CONVERSATIONS[::3] for line, _ in conversation]
        self.assertEqual(folder.run(crlf("Guest", *said, "bye")).status, 0)
        self.assertEqual(failures(folder.read("CHATDATA.TXT")), [])

    def test_the_dos_starter_memory_is_whole_runs_of_the_starter_memory_in_their_order(self):
        remaining = iter(runs(STARTER))
        chosen = runs(DOS_STARTER)
        self.assertEqual(chosen[0], runs(STARTER)[0])
        self.assertTrue(all(run in remaining for run in chosen))
        self.assertEqual(b"".join(chosen), DOS_STARTER)
