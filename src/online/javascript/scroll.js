// Scrolls the results table of a big screen: waits DELAY_ON_START ms at the top, moves down one
// pixel every SCROLL_DELAY ms, waits DELAY_ON_END ms at the bottom and reloads the page, so that
// the next pass shows fresh results. The page sets the three values before this script.
(function () {
    var startDelay = typeof DELAY_ON_START === "number" ? DELAY_ON_START : 4000;
    var scrollDelay = typeof SCROLL_DELAY === "number" && SCROLL_DELAY > 0 ? SCROLL_DELAY : 100;
    var endDelay = typeof DELAY_ON_END === "number" ? DELAY_ON_END : 5000;
    var target = 0;

    function bottom() {
        var height = Math.max(document.body.scrollHeight, document.documentElement.scrollHeight);
        return Math.max(0, height - window.innerHeight);
    }

    function reload() {
        window.location.reload();
    }

    // The position is counted here rather than read back, so a zoomed page that moves by fractions
    // of a pixel still reaches its end.
    function step() {
        if (target >= bottom()) {
            window.setTimeout(reload, endDelay);
            return;
        }
        target += 1;
        window.scrollTo(0, target);
        window.setTimeout(step, scrollDelay);
    }

    window.scrollTo(0, 0);
    window.setTimeout(step, startDelay);
})();
