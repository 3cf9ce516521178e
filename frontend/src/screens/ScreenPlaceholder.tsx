/** A screen whose content is not part of the page yet: only its title is shown. */
export function ScreenPlaceholder({ title }: { title: string }) {
  return (
    <section className="placeholder-page" aria-labelledby="placeholder-title">
      <h1 id="placeholder-title">{title}</h1>
    </section>
  );
}
