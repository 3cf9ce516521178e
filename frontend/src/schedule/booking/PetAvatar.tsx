/** The round initial that stands for a pet in the panel. */
export function PetAvatar({ name }: { name: string }) {
  return (
    <span className="booking-avatar" aria-hidden="true">
      {name.trim().charAt(0).toUpperCase()}
    </span>
  );
}
