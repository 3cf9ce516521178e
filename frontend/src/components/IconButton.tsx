import type { ButtonHTMLAttributes, ReactNode } from 'react';

interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'aria-label' | 'title'> {
  label: string;
  children: ReactNode;
}

/** A square icon action whose accessible label and tooltip are both `label`. */
export function IconButton({ label, className, type = 'button', children, ...rest }: IconButtonProps) {
  const classes = ['button', 'button--icon', className].filter(Boolean).join(' ');
  return (
    <button {...rest} type={type} className={classes} aria-label={label} title={label}>
      {children}
    </button>
  );
}
